program e;
type r = record a: integer end;
var x: r; s: string;
begin
  s := s + x
end.
