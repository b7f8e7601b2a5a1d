program e;
var s: string; c: char;
begin
  c := s
end.
