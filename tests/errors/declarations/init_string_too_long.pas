program decl;
var Code: array [1..4] of char = 'ABCDE';
begin end.
