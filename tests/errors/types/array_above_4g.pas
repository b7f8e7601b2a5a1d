program big;
type t = array [0..$7FFFFFFF] of integer;
begin
  writeln(sizeof(t))
end.
