{ NewBuffer when DOS has no 64,000 bytes left ends the program with exit
  code 203, as NEW does. }
PROGRAM NoMem;
USES Vga;
VAR B: VgaBuffer; I: INTEGER;
BEGIN
  WRITELN('allocating');
  FOR I := 1 TO 20 DO NewBuffer(B);
  WRITELN('not reached')
END.
