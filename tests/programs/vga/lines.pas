{ Lines in all eight octants and along the axes, each from its own origin
  in its own colour: every line has max(|dx|, |dy|) + 1 pixels with both
  ends drawn, and a 45-degree line lies exactly on its diagonal.  The
  results are written after every check, on two text lines at the top,
  clear of the lines. }
PROGRAM Lines;
USES Vga;
CONST N = 12;
TYPE Ends = ARRAY [1..N] OF INTEGER;
VAR DX, DY, OX, OY: Ends; Counts: ARRAY [0..255] OF INTEGER;
  I, X, Y, Want, L: INTEGER; Report: ARRAY [1..3 * N] OF CHAR;

PROCEDURE Check(B: BOOLEAN);
BEGIN
  INC(L);
  IF B THEN Report[L] := 'T' ELSE Report[L] := 'F'
END;

PROCEDURE Put(K, A, B: INTEGER);
BEGIN
  DX[K] := A; DY[K] := B;
  { 4 columns of 80 pixels, 3 rows of 66 }
  OX[K] := 40 + 80 * ((K - 1) MOD 4); OY[K] := 33 + 66 * ((K - 1) DIV 4)
END;

BEGIN
  Put(1, 30, 10); Put(2, 10, 30); Put(3, -10, 30); Put(4, -30, 10);
  Put(5, -30, -10); Put(6, -10, -30); Put(7, 11, -29); Put(8, 29, -11);
  Put(9, 35, 0); Put(10, 0, 30); Put(11, -35, 0); Put(12, 0, -30);
  InitVga;
  FOR I := 1 TO N DO Line(OX[I], OY[I], OX[I] + DX[I], OY[I] + DY[I], I + 31);
  Line(2, 170, 27, 195, 15);
  FOR I := 0 TO 255 DO Counts[I] := 0;
  FOR Y := 0 TO VgaHeight - 1 DO
    FOR X := 0 TO VgaWidth - 1 DO INC(Counts[GetPixel(X, Y)]);
  L := 0;
  FOR I := 1 TO N DO BEGIN
    Want := ABS(DX[I]);
    IF ABS(DY[I]) > Want THEN Want := ABS(DY[I]);
    Check(Counts[I + 31] = Want + 1);
    Check(GetPixel(OX[I], OY[I]) = I + 31);
    Check(GetPixel(OX[I] + DX[I], OY[I] + DY[I]) = I + 31)
  END;
  Want := 0;
  FOR I := 0 TO 25 DO IF GetPixel(2 + I, 170 + I) = 15 THEN INC(Want);
  FOR I := 1 TO L DO WRITE(Report[I]);
  WRITELN;
  WRITELN('diagonal: ', Want, ' of ', Counts[15])
END.
