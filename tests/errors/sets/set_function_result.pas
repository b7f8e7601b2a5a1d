program p;
type digits = set of 0..9;
function f: digits;
begin
end;
begin
end.
