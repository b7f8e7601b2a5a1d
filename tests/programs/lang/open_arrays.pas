PROGRAM OpenArrays;
{ Open array parameters: any one-dimensional array of the element type,
  indexed from 0 to HIGH; literals for an ARRAY OF CHAR. }
TYPE
  Row = ARRAY [1..5] OF INTEGER;
  Pair = RECORD a, b: INTEGER END;
VAR
  r: Row;
  small: ARRAY [-2..0] OF INTEGER;
  big: ARRAY [0..99] OF INTEGER;
  pairs: ARRAY [1..3] OF Pair;
  name: STRING[10];
  i: INTEGER;

FUNCTION Sum(CONST a: ARRAY OF INTEGER): INTEGER;
VAR i, s: INTEGER;
BEGIN
  s := 0;
  FOR i := 0 TO HIGH(a) DO s := s + a[i];
  Sum := s
END;

PROCEDURE Fill(VAR a: ARRAY OF INTEGER; first: INTEGER);
VAR i: INTEGER;
  PROCEDURE Inner;
  BEGIN
    a[HIGH(a)] := -a[HIGH(a)]
  END;
BEGIN
  FOR i := LOW(a) TO HIGH(a) DO a[i] := first + i;
  Inner
END;

FUNCTION Count(CONST a: ARRAY OF INTEGER; x: INTEGER): INTEGER;
BEGIN
  Count := HIGH(a) + 1 + x - x
END;

FUNCTION Twice(CONST a: ARRAY OF INTEGER): INTEGER;
BEGIN
  Twice := Sum(a) * 2 + Count(a, 7) * 1000
END;

PROCEDURE Show(CONST c: ARRAY OF CHAR);
VAR i: INTEGER;
BEGIN
  Write(HIGH(c), ' ', SIZEOF(c), ' ');
  i := 0;
  WHILE i <= HIGH(c) DO BEGIN
    IF c[i] = #0 THEN BREAK;
    Write(c[i]);
    INC(i)
  END;
  WriteLn
END;

PROCEDURE Swap(VAR p: ARRAY OF Pair);
VAR t, i: INTEGER;
BEGIN
  FOR i := 0 TO HIGH(p) DO BEGIN t := p[i].a; p[i].a := p[i].b; p[i].b := t END
END;

BEGIN
  Fill(r, 10);
  Fill(small, 1);
  Fill(big, 0);
  WriteLn(r[1], ' ', r[5], ' ', small[-2], ' ', small[0], ' ', big[99]);
  WriteLn(Sum(r), ' ', Sum(small), ' ', Sum(big), ' ', Twice(r), ' ', Count(big, 1));
  name := 'Open';
  Show(name);
  Show('abc');
  FOR i := 1 TO 3 DO BEGIN pairs[i].a := i; pairs[i].b := 10 * i END;
  Swap(pairs);
  WriteLn(pairs[1].a, ' ', pairs[3].b)
END.
