program e;
var s: string;
begin
  s := s - s
end.
