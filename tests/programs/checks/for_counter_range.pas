program ForCounterRange;
{ Under -C the checks of a FOR loop whose counter -O2 could keep in a
  register: the subrange of the counter, and an index that leaves the
  array, fail on their lines after the rounds before them ran. }
var
  b: array [1..10] of char;
  sr: 1..10;
  i, n: integer;
begin
  n := 10;
  for sr := 1 to n do b[sr] := chr(96 + sr);
  writeln('filled ', b[1], b[10]);
  n := 11;
  for i := 1 to n do begin b[i] := 'x'; write(i mod 10) end
end.
