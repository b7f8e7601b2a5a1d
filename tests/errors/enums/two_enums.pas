program p;
type color = (red, green); fruit = (apple, pear);
var c: color;
begin
  if c = apple then writeln('x')
end.
