program cond_check;
{ A right operand that holds a check is evaluated even where the left one
  already decides the condition: its index is checked. }
var a: array[1..5] of integer; i, j, n: integer;
begin
  for i := 1 to 5 do a[i] := i;
  n := 0;
  j := 5;
  for i := 1 to 3 do
    if (i > 2) and (a[j] > 0) then n := n + 1;
  writeln(n);
  j := 6;
  if (n > 5) and (a[j] > 0) then n := 0;
  writeln('not reached')
end.
