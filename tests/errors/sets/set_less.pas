program p;
var s, t: set of char;
begin
  if s < t then writeln('x')
end.
