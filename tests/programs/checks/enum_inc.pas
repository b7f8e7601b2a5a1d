program enum_inc;
{ INC of an enumeration variable past its last value. }
type color = (red, green, blue);
var c: color;
begin
  c := green;
  inc(c);
  writeln(c);
  inc(c);
  writeln('not reached')
end.
