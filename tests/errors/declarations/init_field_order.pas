program decl;
type Point = record X, Y: integer end;
var Origin: Point = (Y: 0; X: 0);
begin end.
