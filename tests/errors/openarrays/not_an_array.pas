program e;
var i: integer;
procedure p(const a: array of integer); begin end;
begin
  p(i)
end.
