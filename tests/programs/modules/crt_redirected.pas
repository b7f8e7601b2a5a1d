PROGRAM CrtRedirected;
{ Standard output is a file here: WRITE and WRITELN keep going through DOS,
  so the text arrives in the file, field widths included, while the
  screen routines still act on the screen. }
USES Crt;
BEGIN
  TextColor(White); TextBackground(Red); ClrScr;
  GotoXY(30, 10);
  WRITELN('int ', -42, ' real ', 1.5, ' bool ', TRUE, ' char ', 'c', ' nil ', NIL);
  WRITELN('[', 7:4, '|', 2.5:6, '|', 3.14159:7:2, '|', 'ab':4, '|', FALSE:6, '|', 'z':2, ']');
  WRITE('no key waiting: ', NOT KeyPressed);
  WRITELN
END.
