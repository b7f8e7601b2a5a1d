program big;
procedure fill;
var a: array [1..65000] of char;
begin
  fillchar(a, sizeof(a), 0)
end;
begin
  fill
end.
