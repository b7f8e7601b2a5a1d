program range_for;
{ A FOR loop whose final value lies beyond its counter's subrange. }
var i: 1..5; n: integer;
begin
  n := 5;
  for i := 1 to n do write(i);
  writeln;
  n := 6;
  for i := 1 to n do write(i)
end.
