program decl;
type Row = array [0..2] of char;
var Rows: array [1..2] of Row = (('a', 'b', 'c'), ('d', 'e', 'f', 'g'));
begin end.
