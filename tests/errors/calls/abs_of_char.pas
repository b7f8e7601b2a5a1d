program calls;
var i: integer;
begin
  i := abs('A')
end.
