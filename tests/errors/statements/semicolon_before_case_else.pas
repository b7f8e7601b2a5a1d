program stmt;
var c, x: integer;
begin
  case c of 1: x := 1; else x := 2 end
end.
