program p;
type r = record x: integer end;
var v: r;
begin
  with v do x := 1;
  x := 2
end.
