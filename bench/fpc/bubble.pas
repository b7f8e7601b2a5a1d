program bubble;
{ Free Pascal copy of ../programs/bubble.pas, for the comparison in run.sh. }
{$packrecords 1}{$B+}{$R-}{$Q-}
type integer = longint; real = single;
{ Bubble sort of 300 pseudo-random integers. }
const n = 300;
var
  a: array [1..n] of integer;
  i, j, t, seed: integer;
begin
  seed := 12345;
  for i := 1 to n do begin seed := (seed * 1103 + 12345) mod 65536; a[i] := seed end;
  for i := n - 1 downto 1 do
    for j := 1 to i do
      if a[j] > a[j + 1] then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;
  t := 0;
  for i := 1 to n do t := (t * 31 + a[i]) mod 1000003;
  writeln(a[1], ' ', a[n], ' ', t)
end.
