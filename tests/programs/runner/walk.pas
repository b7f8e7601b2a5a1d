{ Walks an @ over the text screen with the arrow keys of --keys and writes
  other keys where it stands; Esc ends the walk. }
PROGRAM WALK;
TYPE
  REGS = RECORD AX, BX, CX, DX, DI, SI, DS, FL: INTEGER END;
VAR
  R: REGS;
  X, Y, K: INTEGER;

PROCEDURE AT(X, Y: INTEGER);
BEGIN
  R.AX := $0200; R.BX := 0; R.DX := Y * 256 + X; R.FL := $0202;
  INTR($10, @R)
END;

BEGIN
  X := 10; Y := 5;
  REPEAT
    AT(X, Y);
    WRITE('@');
    R.AX := 0;
    INTR($16, @R);
    K := R.AX AND $FFFF;
    IF K = $4800 THEN Y := Y - 1
    ELSE IF K = $5000 THEN Y := Y + 1
    ELSE IF K = $4B00 THEN X := X - 1
    ELSE IF K = $4D00 THEN X := X + 1
    ELSE IF (K AND 255) >= 32 THEN BEGIN
      AT(X, Y + 1);
      WRITE(CHR(K AND 255))
    END
  UNTIL K = $011B;
  AT(0, 20);
  WRITELN('bye')
END.
