{ crt_text.pas with standard output as the console: the same frame, and
  the teletype still copies the text to standard output under dosrun. }
PROGRAM CrtConsole;
USES Crt, Vga;
BEGIN
  InitVga;
  ClearScreen(1);
  TextColor(Yellow);
  WRITELN('SCORE ', 1230);
  TextColor(LightRed);
  GotoXY(5, 3);
  WRITE('LIVES', 3:2);
  GotoXY(1, 5);
  TextColor(LightGreen);
  WRITE('X', #9, 'Y');
  WRITELN(' at ', WhereX, ',', WhereY)
END.
