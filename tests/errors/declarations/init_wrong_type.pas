program decl;
var Flags: array [1..2] of boolean = (true, 1);
begin end.
