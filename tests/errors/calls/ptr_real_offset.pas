program calls;
var p: pointer;
begin
  p := ptr($B800, 1.5)
end.
