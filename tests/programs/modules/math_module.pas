PROGRAM MathModule;
USES Math;
VAR I, N, LO, HI, BAD: INTEGER; R, RLO, RHI: REAL;
    COUNT: ARRAY [0..5] OF INTEGER;
BEGIN
  { The same seed gives the same sequence. }
  SetRandSeed(42);
  FOR I := 1 TO 8 DO WRITE(Random(100), ' ');
  WRITELN;
  SetRandSeed(42);
  FOR I := 1 TO 8 DO WRITE(Random(100), ' ');
  WRITELN;
  WRITELN(Random(1000000), ' ', Random(1), ' ', Random(0), ' ', Random(-5), ' ', RandomReal);
  { Bounds: 0 <= Random(n) < n and 0 <= RandomReal < 1 over many draws,
    with every value of a small range drawn. }
  BAD := 0; LO := 1000; HI := -1;
  FOR I := 0 TO 5 DO COUNT[I] := 0;
  FOR I := 1 TO 3000 DO BEGIN
    N := Random(6);
    IF (N < 0) OR (N > 5) THEN INC(BAD) ELSE INC(COUNT[N]);
    N := Random(2000000000);
    IF (N < 0) OR (N >= 2000000000) THEN INC(BAD);
    R := RandomReal;
    IF (R < 0) OR (R >= 1) THEN INC(BAD)
  END;
  WRITE('out of range: ', BAD, '; each face drawn:');
  FOR I := 0 TO 5 DO WRITE(' ', COUNT[I] > 400);
  WRITELN;
  Randomize;
  N := Random(10);
  WRITELN('after Randomize: ', (N >= 0) AND (N < 10));
  WRITELN(Power(2, 10), ' ', Power(-2, 3), ' ', Power(2, -2), ' ', Power(2, 0.5), ' ', Power(0, 2), ' ', Power(5, 0));
  WRITELN(Power(-8, 1.0 / 3));
  WRITELN(Min(3, -4), ' ', Max(3, -4), ' ', Min(7, 7));
  WRITELN(Tan(0.5), ' ', Tan(0), ' ', Pi)
END.
