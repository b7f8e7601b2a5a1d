program p;
var s: set of 0..9;
begin
  s := s + 1
end.
