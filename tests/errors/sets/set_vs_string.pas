program p;
var s: set of char; t: string;
begin
  t := 'ab';
  if s = t then writeln('x')
end.
