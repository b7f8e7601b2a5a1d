program p;
var s, t: set of char;
begin
  s := -t
end.
