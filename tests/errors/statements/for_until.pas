program stmt;
var i: integer;
begin
  for i := 1 until 5 do
end.
