{ The command tail at PSP:80h, as the runner or DOS passes the arguments. }
PROGRAM ARGS;
TYPE
  REGS = RECORD AX, BX, CX, DX, DI, SI, DS, FL: INTEGER END;
  PCHAR = ^CHAR;
VAR
  R: REGS;
  P: PCHAR;
  TAIL, N, I: INTEGER;
BEGIN
  R.AX := $6200;
  INTR($21, @R);
  TAIL := (R.BX AND $FFFF) * 65536 + $80;
  P := PCHAR(TAIL);
  N := ORD(P^);
  WRITE(N, ':');
  FOR I := 1 TO N DO BEGIN P := PCHAR(TAIL + I); WRITE(P^) END;
  WRITELN('|')
END.
