program e;
var n: string[5];
procedure p(var s: string); begin end;
begin
  p(n)
end.
