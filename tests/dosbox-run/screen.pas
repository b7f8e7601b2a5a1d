PROGRAM Screen;
USES Crt;
BEGIN
  TextBackground(Blue); ClrScr; CursorOff;
  TextColor(Yellow); GotoXY(30, 12); WRITE('On the screen');
  HALT(5)
END.
