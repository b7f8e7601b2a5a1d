PROGRAM SetOps;
{ Whole-set operations and comparisons where both sets store the same
  bytes (done in place) and where they do not (done by the system unit):
  on globals, locals, heap objects and parameters, and inside WRITE items
  to a file, whose handle the statement keeps in a register meanwhile. }
TYPE
  CharSet = SET OF CHAR;
  Color = (Red, Green, Blue, Cyan);
  Colors = SET OF Color;
  Digits = SET OF 0..9;
  PChars = ^CharSet;
  Lower = SET OF 'a'..'z';
  Small = SET OF 1..5;
  Byte0 = SET OF 0..7;
VAR
  l1, l2: Lower;
  d2: Digits;
  sm: Small;
  b0: Byte0;
  a, b: CharSet;
  p: PChars;
  co: Colors;
  d: Digits;
  f: TEXT;
  line: STRING;
  i: INTEGER;

PROCEDURE Show(CONST s: CharSet);
VAR c: CHAR;
BEGIN
  FOR c := #0 TO #255 DO IF c IN s THEN Write(c);
  WriteLn('|')
END;

PROCEDURE Local(x: CharSet);
VAR y, z: CharSet;
BEGIN
  y := ['m'..'p'];
  z := x * y + ['#'];
  Show(z);
  z := (x - y) * ['a'..'z'];
  Show(z);
  WriteLn(z <= x, x <= z, x >= z, z = x - y, z <> x, y * x = ['m', 'n'])
END;

BEGIN
  a := ['a'..'f', 'm', 'n'];
  b := ['d'..'h'];
  Show(a + b);
  Show(a - b);
  Show(a * b);
  Show(b - a + ['z']);
  WriteLn(a = b, a <> b, a * b <= a, a <= a * b, a + b >= b, [] <= a, a = a + [], ['d'] <> ['d']);
  NEW(p);
  p^ := a * b;
  Show(p^);
  p^ := p^ + [#0, #255];
  WriteLn(#0 IN p^, #255 IN p^, p^ = a * b + [#255, #0], p^ <= a + b);
  Local(a);
  co := [Red, Cyan];
  co := co + [Green] - [Red];
  FOR i := 0 TO 3 DO Write(Color(i) IN co, ' ');
  WriteLn(co = [Green, Cyan], co * [Blue] = []);
  d := [1, 2, 3];
  d := d + [8] - [2];
  FOR i := 0 TO 9 DO IF i IN d THEN Write(i);
  WriteLn(' ', d = [1, 3, 8], d <= [1..9]);
  l1 := ['a', 'q', 'z'];
  l2 := ['b', 'q'];
  Show(l1 + l2);
  Show(l1 - l2);
  Show(l1 * l2);
  WriteLn(l1 = l2, l1 * l2 <= l1, l2 <= l1, l1 + l2 >= l1, l1 - l2 = ['a', 'z']);
  d2 := [3, 9];
  d := d + d2;
  FOR i := 0 TO 9 DO IF i IN d * d2 + d - [1] THEN Write(i);
  WriteLn(' ', d - d2 = [1, 8], d2 <= d);
  sm := [2, 5];
  b0 := [0, 5, 7];
  FOR i := 0 TO 8 DO IF i IN sm + b0 THEN Write(i);
  FOR i := 0 TO 8 DO IF i IN b0 - sm THEN Write(i);
  FOR i := 0 TO 8 DO IF i IN sm * b0 THEN Write(i);
  WriteLn(' ', sm <= b0 + [2], sm = b0 * [2, 5]);
  ASSIGN(f, 'sets.txt');
  REWRITE(f);
  WriteLn(f, a = b, ' ', a * b <= a, ' ', 'e' IN a * b, ' ', a + b = b + a, ' ', d <> [1]);
  CLOSE(f);
  RESET(f);
  READLN(f, line);
  CLOSE(f);
  WriteLn(line)
END.
