{ Runs PROG.EXE with this program's own command line, its standard error
  going where its standard output goes, and ends with PROG.EXE's exit
  code. DOSBox's shell redirects only standard output; through this
  program the run-time error line of -C reaches the same file. }
PROGRAM ErrToOut;
USES Dos;
TYPE
  Registers = RECORD AX, BX, CX, DX, DI, SI, DS, FLAGS: INTEGER END;
  TailBytes = ARRAY [0..127] OF CHAR;
  PTail = ^TailBytes;
VAR
  R: Registers;
  Tail: PTail;
  Args: STRING;
  I, N, Code: INTEGER;
BEGIN
  { DOS function 62h: the segment of the program's PSP, whose byte 80h
    holds the length of the command tail that follows it. }
  R.AX := $6200; R.FLAGS := 0;
  INTR($21, @R);
  Tail := PTail(PTR(R.BX, $80));
  N := ORD(Tail^[0]);
  IF N > 80 THEN N := 80;
  I := 1;
  IF (N > 0) AND (Tail^[1] = ' ') THEN I := 2;
  Code := 0;
  WHILE I <= N DO BEGIN Args[Code] := Tail^[I]; INC(Code); INC(I) END;
  Args[Code] := #0;
  { DOS function 46h: handle 2 becomes a copy of handle 1. }
  R.AX := $4600; R.BX := 1; R.CX := 2; R.FLAGS := 0;
  INTR($21, @R);
  Code := Exec('C:\PROG.EXE', Args);
  IF Code < 0 THEN BEGIN
    WRITELN('PROG.EXE could not be started: DOS error ', -Code);
    HALT(255)
  END;
  HALT(Code)
END.
