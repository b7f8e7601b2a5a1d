{ Writes the text screen as it stands, 25 rows of 80 characters with no
  line ends, to standard output; nothing when the screen is not in one of
  the 80-column text modes. The page runs it after a program that has the
  screen to itself, to show what that program left there as text. }
PROGRAM ScrDump;
TYPE
  Cells = ARRAY [0..3999] OF CHAR;
  PCells = ^Cells;
  PByte = ^CHAR;
VAR
  Screen: PCells;
  ModeByte: PByte;
  Row: STRING;
  Mode, Y, X: INTEGER;
BEGIN
  ModeByte := PByte(PTR($40, $49));          { the BIOS's video mode }
  Mode := ORD(ModeByte^);
  IF (Mode = 2) OR (Mode = 3) OR (Mode = 7) THEN BEGIN
    IF Mode = 7 THEN Screen := PCells(PTR($B000, 0)) ELSE Screen := PCells(PTR($B800, 0));
    FOR Y := 0 TO 24 DO BEGIN
      FOR X := 0 TO 79 DO BEGIN
        Row[X] := Screen^[(Y * 80 + X) * 2];
        IF Row[X] = #0 THEN Row[X] := ' '       { a zero would end the row }
      END;
      Row[80] := #0;
      WRITE(Row)
    END
  END
END.
