program calls;
var a: array [1..4] of char;
begin
  move(a, 'abcd', 4)
end.
