program p;
var i: integer;
begin
  with i do writeln('x')
end.
