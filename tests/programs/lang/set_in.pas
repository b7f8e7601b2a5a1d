PROGRAM SetIn;
{ IN with its operands in every place: a set through a pointer, a VAR and
  a CONST parameter, an array element with a computed index, a field
  opened by WITH, elements from calls, results stored, combined and
  negated. }
TYPE
  CharSet = SET OF CHAR;
  Digits = SET OF 0..9;
  High = SET OF 200..255;
  PSet = ^CharSet;
  Holder = RECORD Tag: CHAR; Marks: Digits END;
VAR
  p: PSet;
  row: ARRAY [0..3] OF Digits;
  h: Holder;
  hi: High;
  i, j, n: INTEGER;
  b: BOOLEAN;
  c: CHAR;

FUNCTION Twice(x: INTEGER): INTEGER;
BEGIN Twice := 2 * x END;

FUNCTION Has(CONST s: CharSet; c: CHAR): BOOLEAN;
BEGIN Has := c IN s END;

PROCEDURE Count(VAR s: Digits; VAR n: INTEGER);
VAR i: INTEGER;
BEGIN
  n := 0;
  FOR i := -2 TO 12 DO IF i IN s THEN n := n + i
END;

BEGIN
  NEW(p);
  p^ := ['a'..'f', 'x'];
  n := 0;
  FOR c := #0 TO #255 DO IF c IN p^ THEN INC(n);
  WriteLn(n, Has(p^, 'b'), Has(p^, 'g'), Has(['g'], 'g'));
  FOR i := 0 TO 3 DO row[i] := [i, i + 5, Twice(i)];
  n := 0;
  FOR i := 0 TO 3 DO
    FOR j := 0 TO 9 DO
      IF j IN row[(i + 1) MOD 4] THEN n := n * 3 + j;
  WriteLn(n);
  Count(row[2], n);
  WriteLn(n);
  h.Marks := [1, 4, 9];
  WITH h DO BEGIN
    b := 4 IN Marks;
    WriteLn(b, 5 IN Marks, NOT (9 IN Marks), (1 IN Marks) AND (2 IN Marks), (1 IN Marks) OR (2 IN Marks))
  END;
  hi := [200, 210..220, 255];
  n := 0;
  FOR i := 190 TO 260 DO IF i IN hi THEN n := n + i - 199;
  WriteLn(n, ' ', Twice(100) IN hi, ' ', Twice(105) IN hi, ' ', ORD(Twice(128) IN hi));
  i := 3;
  WHILE i IN [1..5] DO INC(i);
  REPEAT DEC(i) UNTIL NOT (i IN [2..9]);
  WriteLn(i);
  b := (i IN [1]) = (i IN [1, 2]);
  WriteLn(b)
END.
