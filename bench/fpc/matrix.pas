program matrix;
{ Free Pascal copy of ../programs/matrix.pas, for the comparison in run.sh. }
{$packrecords 1}{$B+}{$R-}{$Q-}
type integer = longint; real = single;
{ The product of two 20 x 20 real matrices, three times. }
const n = 20;
type mat = array [1..n, 1..n] of real;
var
  a, b, c: mat;
  i, j, k, rep: integer;
  s: real;
begin
  for i := 1 to n do
    for j := 1 to n do begin a[i, j] := i + j; b[i, j] := i - j end;
  for rep := 1 to 3 do
    for i := 1 to n do
      for j := 1 to n do begin
        s := 0;
        for k := 1 to n do s := s + a[i, k] * b[k, j];
        c[i, j] := s
      end;
  s := 0;
  for i := 1 to n do
    for j := 1 to n do s := s + c[i, j];
  writeln(round(s), ' ', round(c[3, 7]))
end.
