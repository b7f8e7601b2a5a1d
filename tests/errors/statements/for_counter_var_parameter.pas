program stmt;
procedure count(var n: integer);
begin
  for n := 1 to 3 do
end;
var k: integer;
begin
  count(k)
end.
