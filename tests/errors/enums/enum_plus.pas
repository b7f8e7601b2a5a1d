program p;
type color = (red, green);
var c: color;
begin
  c := red + green
end.
