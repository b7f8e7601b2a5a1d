program p;
type color = (red, green);
var c: color;
begin
  read(c)
end.
