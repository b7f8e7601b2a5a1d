program p;
type color = (red, green);
var c: color;
begin
  c := 1
end.
