program p;
type color = (red, green, red);
begin
end.
