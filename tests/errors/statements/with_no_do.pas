program p;
type r = record x: integer end;
var v: r;
begin
  with v x := 1
end.
