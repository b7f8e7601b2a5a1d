{ With Crt, WRITE after InitVga draws into the frame through the BIOS, at
  the cursor that GotoXY set and in the colour of TextColor, whether or not
  standard output is the console.  Redirected, the text then reaches the
  screen and not the file; dosrun's teletype also copies it to standard
  output, DOS's does not, hence the .dosrun that keeps DOSBox's table from
  comparing it (the budget given there is dosrun's usual one). }
PROGRAM CrtText;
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
