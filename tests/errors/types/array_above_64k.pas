program big;
type t = array [0..99999] of char;
var p: ^t;
begin
  new(p);
  p^[70000] := 'Z'
end.
