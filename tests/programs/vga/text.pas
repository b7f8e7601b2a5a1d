{ OutTextXY in the BIOS's 8 x 8 font (where INT 43h points): exactly the
  set pixels of each glyph are drawn, over whatever was there; characters
  follow each other 8 pixels apart; an empty string draws nothing.  The
  counts are compared with the font's own bits, so they hold for any
  BIOS's glyphs. }
PROGRAM Text;
USES Vga;
TYPE Font = ARRAY [0..2047] OF CHAR; PFont = ^Font; PPFont = ^PFont;
VAR X, Y, N, Other: INTEGER; V: PPFont;

{ The number of set pixels in the glyphs of S. }
FUNCTION Bits(CONST S: STRING): INTEGER;
VAR I, R, G, N: INTEGER;
BEGIN
  N := 0; I := 0;
  WHILE S[I] <> #0 DO BEGIN
    FOR R := 0 TO 7 DO BEGIN
      G := ORD(V^^[ORD(S[I]) * 8 + R]);
      WHILE G <> 0 DO BEGIN N := N + (G AND 1); G := G SHR 1 END
    END;
    INC(I)
  END;
  Bits := N
END;

BEGIN
  V := PTR(0, $43 * 4);
  InitVga;
  Bar(0, 40, 319, 59, 1);
  OutTextXY(10, 20, 'A', 15);
  OutTextXY(100, 46, 'Hi!', 14);
  OutTextXY(200, 20, '', 15);
  OutTextXY(0, 100, 'The quick brown fox jumps over the lazy dog 0123456789', 10);
  N := 0; Other := 0;
  FOR Y := 0 TO 39 DO FOR X := 0 TO 319 DO
    IF GetPixel(X, Y) = 15 THEN BEGIN
      IF (X >= 10) AND (X < 18) AND (Y >= 20) AND (Y < 28) THEN INC(N) ELSE INC(Other)
    END ELSE IF GetPixel(X, Y) <> 0 THEN INC(Other);
  WRITELN('A: ', N = Bits('A'), ' ', N > 0, ', elsewhere ', Other);
  N := 0; Other := 0;
  FOR Y := 40 TO 59 DO FOR X := 0 TO 319 DO
    IF GetPixel(X, Y) = 14 THEN BEGIN
      IF (X >= 100) AND (X < 124) AND (Y >= 46) AND (Y < 54) THEN INC(N) ELSE INC(Other)
    END ELSE IF GetPixel(X, Y) <> 1 THEN INC(Other);
  WRITELN('Hi!: ', N = Bits('Hi!'), ', elsewhere ', Other);
  N := 0;
  FOR Y := 100 TO 107 DO FOR X := 0 TO 319 DO IF GetPixel(X, Y) = 10 THEN INC(N);
  WRITELN('cut at the edge: ', N = Bits('The quick brown fox jumps over the lazy '))
END.
