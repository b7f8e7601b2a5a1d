program p;
type lower = set of 'a'..'z'; chars = set of char;
procedure clear(var s: chars);
begin s := [] end;
var l: lower;
begin
  clear(l)
end.
