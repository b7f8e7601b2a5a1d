program expr;
var i: integer;
begin
  i := integer(1.5) + 1;
end.
