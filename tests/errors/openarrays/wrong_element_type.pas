program e;
var s: array [1..3] of smallint;
procedure p(const a: array of integer); begin end;
begin
  p(s)
end.
