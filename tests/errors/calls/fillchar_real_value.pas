program calls;
var a: array [1..4] of real;
begin
  fillchar(a, sizeof(a), 0.0)
end.
