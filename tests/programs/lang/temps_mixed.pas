PROGRAM TempsMixed;
{ String, set and WITH temporaries of one statement side by side, in a
  routine's frame and in the program body. }
TYPE
  Rec = RECORD Name: STRING; Marks: SET OF CHAR END;
VAR
  r: Rec;
  a: ARRAY [1..2] OF Rec;
  i: INTEGER;

FUNCTION Tag(CONST s: STRING; c: CHAR): STRING;
BEGIN
  IF c IN ['a'..'z'] + [s[0]] THEN Tag := s + '+' + c ELSE Tag := s + '-' + c
END;

PROCEDURE Fill(VAR x: Rec; s: STRING);
VAR cs: SET OF CHAR;
BEGIN
  WITH x DO BEGIN
    Name := s + '!' + Tag(s, 'q');
    cs := ['a'] + [s[0]] + ['x'..'z'];
    Marks := cs - ['y'];
    WriteLn(Name + '?', ' ', s[0] IN cs + ['0'], ' ', 'y' IN Marks, ' ', Tag(Name + 'Z', 'Z') = Name + 'Z+Z')
  END
END;

{ A join's temporary still in use while a set operation takes its own. }
PROCEDURE Long(CONST s: STRING);
VAR cs: SET OF CHAR; t: STRING;
BEGIN
  cs := ['a'];
  t := (s + 'ab') + CHR(ORD('b') + ORD('q' IN cs + ['q']));
  WriteLn(t)
END;

BEGIN
  Long('0123456789012345678901234567890123456789012345678901234567890123456789');
  WriteLn(('0123456789012345678901234567890123456789012345678901234567890123456789' + 'xy') +
          CHR(ORD('b') + ORD('q' IN ['a'] + ['q'])));
  Fill(r, 'Hello');
  FOR i := 1 TO 2 DO
    WITH a[i] DO BEGIN
      Name := 'n' + CHR(ORD('0') + i) + Tag('k', CHR(ORD('a') + i));
      Marks := [Name[0], Name[1]] + ['#'];
      WriteLn(Name, ' ', Name[1] IN Marks - ['#'], ' ', '#' IN Marks * ['#', Name[0]], ' ', Name + Name)
    END;
  WITH r DO WriteLn(Name, 'x' IN Marks, 'H' IN Marks + ['H'], Name = 'Hello!Hello+q')
END.
