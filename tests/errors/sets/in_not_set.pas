program p;
var i: integer;
begin
  if 1 in i then writeln('x')
end.
