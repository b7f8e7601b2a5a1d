{ Shapes partly or wholly off the screen, drawn on the screen and into a
  buffer between two guard blocks: nothing reaches the video memory after
  the frame or the memory around the buffer, and the buffer shows the same
  picture as the screen. }
PROGRAM Clip;
USES Vga;
CONST GuardSize = 1536;
TYPE Guard = ARRAY [1..GuardSize] OF CHAR; PGuard = ^Guard;
VAR Below, Above, Beyond: PGuard; B: VgaBuffer; Counts: ARRAY [0..255] OF INTEGER;
  I, Differ: INTEGER;

PROCEDURE Shapes;
BEGIN
  Bar(-50, -40, 20, 15, 1);                      { the top left corner }
  Bar(300, 190, 100000, 2147483647, 2);          { the bottom right corner }
  Bar(-10, -10, -1, 300, 3);                     { wholly to the left }
  Bar(0, 200, 319, 300, 3);                      { wholly below }
  Rectangle(-20, 60, 340, 80, 4);                { only the top and bottom rows }
  Line(-1000, 100, 1000, 120, 5);                { across the screen }
  Line(-2147483647, -5, 2147483647, -5, 6);      { far ends, above the screen }
  Line(-2000000000, 190, 2000000000, 190, 7);    { far ends, along row 190 }
  Line(100, -2000000000, 140, 2000000000, 8);    { far ends, nearly upright }
  Circle(0, 0, 30, 9);
  Circle(319, 199, 25, 10);
  Circle(160, -30, 50, 12);
  Circle(160, 100, 40000, 11);                   { too large: nothing }
  PutPixel(320, 0, 13); PutPixel(-1, 0, 13); PutPixel(0, 200, 13); PutPixel(0, -1, 13);
  OutTextXY(-4, 195, 'Edge', 14);
  OutTextXY(300, -3, 'XY', 15)
END;

FUNCTION Intact(G: PGuard): BOOLEAN;
VAR I, Bad: INTEGER;
BEGIN
  Bad := 0;
  FOR I := 1 TO GuardSize DO IF G^[I] <> 'Z' THEN INC(Bad);
  Intact := Bad = 0
END;

{ The number of pixels of each colour on the screen, and of the bytes
  where buffer B differs from it. }
PROCEDURE Compare;
VAR S: VgaBuffer;
BEGIN
  S := VgaBuffer(PTR($A000, 0));
  FOR I := 0 TO 63999 DO BEGIN
    INC(Counts[ORD(S^[I])]);
    IF S^[I] <> B^[I] THEN INC(Differ)
  END
END;

BEGIN
  InitVga;
  Beyond := PGuard(PTR($A000, 64000));
  FILLCHAR(Beyond^, GuardSize, 'Z');
  NEW(Below); NewBuffer(B); NEW(Above);
  FILLCHAR(Below^, GuardSize, 'Z'); FILLCHAR(Above^, GuardSize, 'Z');
  FOR I := 0 TO 255 DO Counts[I] := 0;
  Differ := 0;
  Shapes;
  SelectBuffer(B);
  Shapes;
  SelectScreen;
  Compare;
  WRITELN('guards: ', Intact(Beyond), ' ', Intact(Below), ' ', Intact(Above));
  WRITELN('bytes where the buffer differs: ', Differ);
  WRITELN('outside: ', GetPixel(-1, 0), ' ', GetPixel(320, 0), ' ', GetPixel(0, 200), ' ', GetPixel(0, -1));
  { (the text's colours, 14 and 15, depend on the BIOS's font) }
  FOR I := 1 TO 13 DO WRITE(Counts[I], ' ');
  WRITELN(Counts[14] > 0, ' ', Counts[15] > 0);
  WRITELN('row 190: ', GetPixel(150, 190), ' ', GetPixel(299, 190), ' ', GetPixel(300, 190));
  ClearScreen(0);
  ShowBuffer(B)
END.
