program statements;
var i: integer;
begin
  i := 1
  i := 2
end.
