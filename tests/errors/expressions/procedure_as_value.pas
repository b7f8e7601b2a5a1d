program expr;
var i: integer;
procedure tick; begin end;
begin
  i := tick + 1
end.
