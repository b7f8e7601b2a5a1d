program p;
type r = record x: integer end; pr = ^r;
var q: pr;
begin
  with q do x := 1
end.
