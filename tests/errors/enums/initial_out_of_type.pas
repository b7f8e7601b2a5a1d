program p;
type color = (red, green); fruit = (apple, pear);
var c: color = pear;
begin
end.
