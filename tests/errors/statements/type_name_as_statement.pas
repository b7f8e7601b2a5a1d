program stmt;
var i: integer;
begin
  i := 1;
  integer
end.
