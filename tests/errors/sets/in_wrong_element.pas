program p;
var s: set of char;
begin
  if 5 in s then writeln('x')
end.
