{ WRITELN in mode 13h draws into the frame as the BIOS teletype does: the
  8x8 font in 40 x 25 cells from the top left, in white on black over
  what was drawn, a line a row. }
PROGRAM Score;
USES Vga;
VAR Points: INTEGER;
BEGIN
  InitVga;
  ClearScreen(1);
  Bar(0, 100, 319, 199, 4);
  Points := 1230;
  WRITELN('SCORE ', Points);
  WRITE('LIVES 3')
END.
