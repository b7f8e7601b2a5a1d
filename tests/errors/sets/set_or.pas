program p;
var s, t: set of char;
begin
  s := s or t
end.
