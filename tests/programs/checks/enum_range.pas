program enum_range;
{ An enumeration value out of its type: a typecast stored, then SUCC of the
  last value stored. }
type color = (red, green, blue);
var c: color; i: integer;
begin
  i := 2;
  c := color(i);
  writeln(c);
  inc(i);
  c := succ(c);
  writeln('not reached ', ord(c))
end.
