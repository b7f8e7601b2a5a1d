program stmt;
var i: integer;
begin
  i := 1.5;
  i := 2
end.
