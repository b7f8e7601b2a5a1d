program index_second;
{ Two elements of one statement with one index variable: the second one's
  index is checked on its own, and fails. }
var a: array[1..10] of integer; j: integer;
begin
  for j := 1 to 10 do a[j] := j;
  j := 8;
  a[j] := a[j] + a[j + 1];
  writeln(a[j]);
  j := 9;
  a[j] := a[j] + a[j + 1];
  writeln(a[j]);
  j := 10;
  a[j] := a[j] + a[j + 1];
  writeln('not reached')
end.
