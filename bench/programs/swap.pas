program swap;
{ Array swapping: a shuffle, a reversal and a selection of pairs, over 1000 elements. }
const n = 1000;
var
  a: array [0..n] of integer;
  i, j, t, rep, seed, sum: integer;
begin
  for i := 0 to n do a[i] := i;
  seed := 7;
  for rep := 1 to 10 do begin
    for i := n downto 1 do begin
      seed := (seed * 1103 + 12345) mod 65536;
      j := seed mod (i + 1);
      t := a[i]; a[i] := a[j]; a[j] := t
    end;
    i := 0; j := n;
    while i < j do begin t := a[i]; a[i] := a[j]; a[j] := t; i := i + 1; j := j - 1 end;
    i := 0;
    while i < n do begin
      if a[i] > a[i + 1] then begin t := a[i]; a[i] := a[i + 1]; a[i + 1] := t end;
      i := i + 2
    end
  end;
  sum := 0;
  for i := 0 to n do sum := (sum * 7 + a[i] * (i + 1)) mod 1000003;
  writeln(a[0], ' ', a[n], ' ', sum)
end.
