program mandel;
{ Free Pascal copy of ../programs/mandel.pas, for the comparison in run.sh. }
{$packrecords 1}{$B+}{$R-}{$Q-}
type integer = longint; real = single;
{ The Mandelbrot set on a 40 x 24 grid: a real loop under a compound condition. }
var
  row, col, it, total: integer;
  cr, ci, zr, zi, zr2, zi2: real;
begin
  total := 0;
  for row := 0 to 23 do
    for col := 0 to 39 do begin
      cr := col * 0.075 - 2.0;
      ci := row * 0.1 - 1.2;
      zr := 0.0; zi := 0.0; zr2 := 0.0; zi2 := 0.0;
      it := 0;
      while (it < 64) and (zr2 + zi2 < 4.0) do begin
        zi := 2.0 * zr * zi + ci;
        zr := zr2 - zi2 + cr;
        zr2 := zr * zr;
        zi2 := zi * zi;
        it := it + 1
      end;
      total := total + it
    end;
  writeln(total)
end.
