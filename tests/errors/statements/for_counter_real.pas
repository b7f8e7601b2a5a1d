program stmt;
var r: real;
begin
  for r := 1 to 3 do
end.
