program decl;
var a, b: integer = 0;
begin end.
