{ OutTextXY in the BIOS's 8 x 8 font: only the set pixels of each glyph are
  drawn, over whatever was there; characters follow each other 8 pixels
  apart; an empty string draws nothing. }
PROGRAM Text;
USES Vga;
VAR X, Y, N: INTEGER;
BEGIN
  InitVga;
  Bar(0, 40, 319, 59, 1);
  OutTextXY(10, 20, 'A', 15);
  OutTextXY(100, 46, 'Hi!', 14);
  OutTextXY(200, 20, '', 15);
  OutTextXY(0, 100, 'The quick brown fox jumps over the lazy dog 0123456789', 10);
  N := 0;
  FOR Y := 20 TO 27 DO FOR X := 10 TO 17 DO IF GetPixel(X, Y) = 15 THEN INC(N);
  WRITELN('A: ', N, ' pixels');
  N := 0;
  FOR Y := 40 TO 59 DO FOR X := 0 TO 319 DO IF GetPixel(X, Y) = 14 THEN INC(N);
  WRITELN('Hi!: ', N, ' pixels, background ', GetPixel(107, 46), ' ', GetPixel(99, 46))
END.
