program index_target;
{ The target's index is checked before the value is computed, also where
  the value holds an element with the same index variable. }
var a: array[1..10] of integer; j: integer;
begin
  for j := 1 to 10 do a[j] := j;
  j := 10;
  a[j] := a[j - 1] * 2;
  writeln(a[j]);
  j := 11;
  a[j] := a[j - 2] div (a[j - 1] - a[j - 1]);
  writeln('not reached')
end.
