program p;
type color = (red, green);
var s: set of char; c: set of color;
begin
  s := c
end.
