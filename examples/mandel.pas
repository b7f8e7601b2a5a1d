{ The Mandelbrot set drawn with characters: for each position on the
  screen the program iterates z := z * z + c with REAL arithmetic and
  picks a character by how quickly z escapes. Shows REAL variables,
  mixed INTEGER and REAL expressions, and nested loops. }
program Mandel;
const
  Width = 72;
  Height = 23;
  MaxIter = 30;
var
  row, col, iter: integer;
  cr, ci, zr, zi, t: real;
  shades: string;
begin
  shades := ' .:-=+*#%';
  for row := 0 to Height - 1 do
  begin
    ci := (row - (Height - 1) / 2) / (Height / 2) * 1.2;
    for col := 0 to Width - 1 do
    begin
      cr := (col - Width * 0.65) / (Width / 3);
      zr := 0; zi := 0;
      iter := 0;
      while (iter < MaxIter) and (zr * zr + zi * zi < 4) do
      begin
        t := zr * zr - zi * zi + cr;
        zi := 2 * zr * zi + ci;
        zr := t;
        iter := iter + 1
      end;
      if iter = MaxIter then write('@')
      else write(shades[iter * 9 div MaxIter])
    end;
    writeln
  end
end.
