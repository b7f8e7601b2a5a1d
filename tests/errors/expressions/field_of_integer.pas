program expr;
var i: integer;
begin
  i.x := 0
end.
