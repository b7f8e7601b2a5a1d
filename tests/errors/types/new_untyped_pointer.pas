program heap;
var p: pointer;
begin
  new(p)
end.
