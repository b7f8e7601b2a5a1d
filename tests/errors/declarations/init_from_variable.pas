program decl;
var a: integer; b: integer = a;
begin end.
