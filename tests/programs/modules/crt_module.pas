PROGRAM CrtModule;
{ Runs with the console on the text screen and keys typed (crt.dosrun);
  the expected output is the screen it leaves. }
USES Crt;
TYPE Cells = ARRAY [0..1999] OF SMALLINT;
VAR K: CHAR; I, X, Y, A0: INTEGER; Screen: ^Cells; P: POINTER;

{ The attribute of column X, row Y (1-based), read back from video memory. }
FUNCTION AttrAt(X, Y: INTEGER): INTEGER;
BEGIN AttrAt := (Screen^[(Y - 1) * 80 + X - 1] SHR 8) AND 255 END;

BEGIN
  Screen := POINTER($B8000000);
  A0 := TextAttr;
  TextColor(Yellow); TextBackground(Blue);
  ClrScr;
  X := WhereX; Y := WhereY;
  GotoXY(1, 2); WRITE('attr ', A0, ' ', TextAttr, ' at ', X, ',', Y, ' ', WhereX, ',', WhereY);
  GotoXY(10, 3); WRITE('int ', -42, ' real ', 1.5, ' bool ', TRUE, ' char ', 'c', ' nil ', NIL);
  GotoXY(10, 4); WRITE('[', 7:4, '|', 2.5:6, '|', 3.14159:7:2, '|', 'ab':4, '|', FALSE:6, '|', 'z':2, ']');
  P := NIL;
  GotoXY(10, 5); WRITE(P:10, ' ', WhereX, ',', WhereY);
  GotoXY(99, 1); GotoXY(0, 5); WRITE(' ignored: ', WhereX, ',', WhereY);
  HighVideo; GotoXY(1, 6); WRITE('high ', TextAttr);
  LowVideo; WRITE(' low ', TextAttr);
  TextColor(Red + Blink); WRITE(' blink ', TextAttr);
  SetTextAttr($1F); WRITE(' set ', TextAttr);
  NormVideo; WRITE(' norm ', TextAttr);
  { A window of 3 rows and 16 columns: wrap, then scroll inside it. }
  TextBackground(Green); TextColor(Black);
  Window(5, 8, 20, 10);
  ClrScr;
  WRITELN('a long line that wraps inside the window');
  WRITELN('one'); WRITELN('two', #9, 'tab'); WRITE('three');
  X := WhereX; Y := WhereY;
  Window(1, 1, 80, 25);
  NormVideo;
  GotoXY(1, 12); WRITE('window cursor ', X, ',', Y, '; attrs ', AttrAt(5, 8), ' ', AttrAt(20, 10), ' ', AttrAt(21, 10),
                        ' ', AttrAt(1, 1), ' ', AttrAt(1, 6), ' ', AttrAt(13, 6));
  GotoXY(1, 13); WRITE('to be cut: xxxxxxxx'); GotoXY(12, 13); ClrEol; WRITE('cut at ', WhereX);
  { Keys: an arrow key gives #0 and its scan code, then plain keys. }
  GotoXY(1, 15); WRITE('keys:');
  WHILE KeyPressed DO BEGIN K := ReadKey; WRITE(' ', ORD(K)) END;
  WRITELN;
  WRITELN('pressed after the last key: ', KeyPressed);
  CursorOff; CursorOn;
  { The bottom line, then one more: the whole screen scrolls up by one. }
  GotoXY(1, 25); WRITE('last line'); WRITELN; WRITE('scrolled ', WhereY)
END.
