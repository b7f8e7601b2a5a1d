program p;
var s: set of 0..9;
begin
  s := [1, 300]
end.
