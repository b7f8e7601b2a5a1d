{ A plasma in 256 colours: every pixel of the 320 x 200 screen gets the
  average of four sine waves over its position, then the palette cycles
  through the colours, once a vertical retrace, until a key is pressed.
  Space pauses until the next key; any other key ends.  Shows the Vga
  module (mode 13h, pixels, the palette, retrace), Crt's keyboard, and a
  table of sines computed once with REAL arithmetic. }
PROGRAM Plasma;
USES Vga, Crt;
VAR
  Sine: ARRAY [0..255] OF INTEGER;   { 0..255 over one period }
  X, Y, T, I, DX, DY: INTEGER;
  Key: CHAR;
  Done: BOOLEAN;

{ Colour I of the palette at time T: red, green and blue are sines a third
  of a period apart, 0..63 each. }
PROCEDURE Colours(T: INTEGER);
VAR I, K: INTEGER;
BEGIN
  FOR I := 0 TO 255 DO BEGIN
    K := (I + T) AND 255;
    SetPalette(I, Sine[K] DIV 4, Sine[(K + 85) AND 255] DIV 4, Sine[(K + 170) AND 255] DIV 4)
  END
END;

BEGIN
  FOR I := 0 TO 255 DO Sine[I] := ROUND(SIN(I * 3.14159265 / 128) * 127.5 + 127.5);
  InitVga;
  Colours(0);
  FOR Y := 0 TO VgaHeight - 1 DO
    FOR X := 0 TO VgaWidth - 1 DO BEGIN
      DX := X - 160; DY := Y - 100;
      PutPixel(X, Y, (Sine[(X * 2) AND 255] + Sine[(Y * 3) AND 255] +
                      Sine[(X + Y) AND 255] + Sine[((DX * DX + DY * DY) SHR 6) AND 255]) DIV 4)
    END;
  T := 0;
  Done := FALSE;
  REPEAT
    IF KeyPressed THEN BEGIN
      Key := ReadKey;
      IF Key = ' ' THEN Key := ReadKey ELSE Done := TRUE
    END;
    IF NOT Done THEN BEGIN
      INC(T);
      WaitRetrace;
      Colours(T)
    END
  UNTIL Done;
  CloseVga
END.
