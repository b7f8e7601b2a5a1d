{ Off-screen buffers: a new one is all colour 0; drawing into a selected
  buffer leaves the screen alone until ShowBuffer copies it; freeing the
  selected buffer sends drawing back to the screen and sets it to NIL.
  The report is drawn on the screen at the top, whatever buffer is
  selected, so the screen is looked at below it. }
PROGRAM Buffers;
USES Vga;
VAR Front, Back: VgaBuffer; I: INTEGER;
BEGIN
  InitVga;
  ClearScreen(4);
  NewBuffer(Front); NewBuffer(Back);
  SelectBuffer(Back);
  WRITELN('new buffer: ', GetPixel(0, 0), ' ', GetPixel(319, 199));
  FOR I := 0 TO 9 DO Bar(I * 32, 0, I * 32 + 15, 199, I + 1);
  SelectBuffer(Front);
  ClearScreen(9);
  SelectScreen;
  WRITELN('screen before: ', GetPixel(0, 199), ' ', GetPixel(40, 100));
  ShowBuffer(Back);
  WRITELN('screen after: ', GetPixel(0, 0), ' ', GetPixel(16, 0), ' ', GetPixel(319, 199));
  SelectBuffer(Back);
  FreeBuffer(Back);
  WRITELN('freed: ', Back = NIL);
  PutPixel(16, 0, 15);
  WRITELN('drawn on the screen: ', GetPixel(16, 0));
  FreeBuffer(Front);
  Circle(160, 100, 60, 14)
END.
