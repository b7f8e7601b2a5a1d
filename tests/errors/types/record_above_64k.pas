program big;
type r = record
  a: array [1..40000] of char;
  b: array [1..40000] of char
end;
begin
end.
