program decl;
{ A character code beyond 255 as the value of a one-character array. }
var Key: array [1..1] of char = #300;
begin end.
