program e;
type n = string[5];
function f: n;
begin
end;
begin
end.
