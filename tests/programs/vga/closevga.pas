{ CloseVga goes back to the text mode of before InitVga (a second InitVga
  does not make it mode 13h), with a clear screen on which the program's
  output appears again. }
PROGRAM CloseVgaTest;
USES Vga;
TYPE Regs = RECORD AX, BX, CX, DX, DI, SI, DS, FLAGS: INTEGER END;
VAR R: Regs;
BEGIN
  InitVga;
  ClearScreen(4);
  InitVga;
  CloseVga;
  R.AX := $0F00; R.BX := 0; R.CX := 0; R.DX := 0; R.DI := 0; R.SI := 0; R.DS := 0; R.FLAGS := $0202;
  INTR($10, @R);
  WRITELN('mode ', R.AX AND $FF, ', ', (R.AX SHR 8) AND $FF, ' columns')
END.
