PROGRAM Kinds;
TYPE
  Colour = (Red, Green, Blue, Yellow);
  Hues = SET OF Colour;
  Letters = SET OF CHAR;
  Shade = Green..Yellow;
VAR
  C: Colour;
  S: Shade;
  H: Hues;
  L: Letters;
  B: BYTE;
  W: WORD;
  Count: ARRAY [Colour] OF INTEGER;
  Small: SET OF 1..20;
  Name: STRING[10];
BEGIN
  C := Blue;
  S := Yellow;
  H := [Red, Blue..Yellow];
  L := ['a'..'e', 'x', 'z'];
  B := 200;
  W := 60000;
  Count[Red] := 1; Count[Green] := 2; Count[Blue] := 3; Count[Yellow] := 4;
  Small := [2, 3, 5, 7, 11, 13, 17, 19]; Name := 'short';
  WRITELN(ORD(C), ' ', B, ' ', W)
END.
