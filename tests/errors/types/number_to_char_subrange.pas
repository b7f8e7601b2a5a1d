program bounds;
type odd = 1..'Z'; even = 2..4;
begin
end.
