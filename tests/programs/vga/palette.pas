{ The DAC through SetPalette and GetPalette: values read back as set, 6
  bits each; a grey ramp over the first 64 colours and a red one over the
  next 64, shown as bars of one colour each; WaitRetrace comes back. }
PROGRAM Palette;
USES Vga;
VAR I, R, G, B: INTEGER;
BEGIN
  InitVga;
  GetPalette(40, R, G, B); WRITELN('default 40: ', R, ' ', G, ' ', B);
  GetPalette(7, R, G, B); WRITELN('default 7: ', R, ' ', G, ' ', B);
  FOR I := 0 TO 63 DO SetPalette(I, I, I, I);
  FOR I := 0 TO 63 DO SetPalette(64 + I, I, 0, 0);
  SetPalette(255, 64 + 5, 127, 200);            { 6 bits kept: 5, 63, 8 }
  GetPalette(255, R, G, B); WRITELN('masked: ', R, ' ', G, ' ', B);
  GetPalette(100, R, G, B); WRITELN('100: ', R, ' ', G, ' ', B);
  FOR I := 0 TO 127 DO Bar(I * 2, 0, I * 2 + 1, 99, I);
  Bar(0, 100, 319, 199, 255);
  WaitRetrace; WaitRetrace;
  WRITELN('retrace seen')
END.
