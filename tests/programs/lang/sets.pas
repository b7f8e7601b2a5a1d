PROGRAM Sets;
{ Sets: constructors with constant and computed elements, IN, the set
  operators and relations, conversions between set types, parameters of
  every kind, fields, array elements, initial values and typed constants. }
TYPE
  Color = (Red, Green, Blue, Cyan, Magenta);
  CharSet = SET OF CHAR;
  Colors = SET OF Color;
  Warm = SET OF Red..Green;
  Digits = SET OF 0..9;
  Lower = SET OF 'a'..'z';
  High = SET OF 200..255;
  Flags = SET OF BOOLEAN;
  TCell = RECORD Name: CHAR; Marks: Digits END;
VAR
  cs: CharSet; co: Colors; wa: Warm; d, e: Digits; lo: Lower; hi: High; fl: Flags;
  c, c1, c2: CHAR; i, j: INTEGER; b: BOOLEAN; k: Color;
  cell: TCell;
  rows: ARRAY [1..3] OF Digits;
  Vowels: Lower = ['a', 'e', 'i', 'o', 'u'];
  Board: ARRAY [1..2] OF TCell = ((Name: 'x'; Marks: [1, 2]), (Name: 'y'; Marks: []));
CONST
  Primary: Colors = [Red, Blue, Magenta];
  Edges: CharSet = [#0, #255];
  Letters = ['a'..'z', 'A'..'Z'];
  NoDigits = [];

PROCEDURE Show(CONST s: CharSet);
VAR c: CHAR;
BEGIN
  FOR c := #0 TO #255 DO IF c IN s THEN Write(ORD(c), ' ');
  WriteLn('.')
END;

FUNCTION Count(CONST s: Digits): INTEGER;
VAR i, n: INTEGER;
BEGIN
  n := 0;
  FOR i := 0 TO 9 DO IF i IN s THEN INC(n);
  Count := n
END;

FUNCTION IsWord(c: CHAR): BOOLEAN;
CONST Extra = ['_', '0'..'9'];
BEGIN
  IsWord := (c IN Letters) OR (c IN Extra)
END;

{ s is the routine's own copy. }
PROCEDURE Grow(s: Digits; VAR t: Digits);
BEGIN
  s := s + [9];
  t := s
END;

PROCEDURE Clear(VAR s: Digits);
BEGIN s := [] END;

{ Each level keeps a temporary while the deeper ones run. }
FUNCTION Depth(n: INTEGER): INTEGER;
BEGIN
  IF n = 0 THEN Depth := 0
  ELSE IF n IN [n] + [Depth(n - 1)] THEN Depth := Depth(n - 1) + 1
  ELSE Depth := -100
END;

FUNCTION Side(VAR calls: INTEGER; v: INTEGER): INTEGER;
BEGIN INC(calls); Side := v END;

BEGIN
  cs := [];
  Show(cs);
  Show([]);
  Show(Edges);
  cs := [#255, #0];
  WriteLn(#0 IN cs, #255 IN cs, #1 IN cs, #254 IN cs);
  c := 'q';
  cs := ['a'..'c', c, '_'];
  Show(cs);
  c1 := 'x'; c2 := 'z';
  cs := [c1..c2, '0'];
  Show(cs);
  c1 := 'z'; c2 := 'x';
  Show([c1..c2]);
  WriteLn('x' IN cs, 'q' IN cs, c IN ['a'..'z'], 'A' IN ['a'..'z']);

  { Values outside the base type are in no set. }
  d := [1, 3, 5];
  i := 300;
  WriteLn(i IN d, 3 IN d, -1 IN d, 10 IN d, 255 IN d, 256 IN [0..255], ' ', Count(d));
  lo := Vowels;
  WriteLn('e' IN lo, 'b' IN lo, 'A' IN lo, #255 IN lo, ' ', SIZEOF(lo), ' ', SIZEOF(Vowels));
  hi := [200, 255];
  WriteLn(200 IN hi, 255 IN hi, 201 IN hi, 199 IN hi, 0 IN hi, ' ', SIZEOF(hi));

  d := d + [7] - [1];
  WriteLn(Count(d), 7 IN d, 1 IN d);
  d := d * [3, 7, 8];
  WriteLn(Count(d), d = [3, 7], d <> [3], [3] <= d, d >= [3, 7, 8], d <= [3, 7], [] <= d);
  e := d;
  Grow(d, e);
  WriteLn(Count(d), 9 IN d, Count(e), 9 IN e);
  Clear(e);
  WriteLn(Count(e), e = [], [] = e, e <> []);

  co := Primary;
  FOR k := Red TO Magenta DO Write(k IN co, ' ');
  WriteLn;
  wa := [Green];
  co := co + wa;
  WriteLn(Green IN co, Cyan IN co, co >= [Red, Green], wa <= co, co = [Red..Blue, Magenta]);
  co := co - [Red..Cyan];
  FOR k := Red TO Magenta DO IF k IN co THEN WriteLn(k);
  wa := co * [Red..Green];
  WriteLn(wa = [], Red IN wa);

  { Sets of characters of different types compared and converted. }
  cs := lo;
  Show(cs);
  WriteLn(cs = lo, lo = ['a', 'e', 'i', 'o', 'u'], cs <= ['a'..'z'], cs >= ['a'..'z']);
  cs := cs + ['A', '{'];
  lo := cs - ['A', '{'];
  Show(lo);

  b := TRUE;
  fl := [b];
  WriteLn(TRUE IN fl, FALSE IN fl, b IN [FALSE..TRUE], b IN [], FALSE IN [TRUE..FALSE]);
  fl := fl + [FALSE];
  WriteLn(fl = [FALSE, TRUE], SIZEOF(fl));

  cell.Name := 'c';
  cell.Marks := [0, 9];
  rows[2] := cell.Marks + [5];
  WriteLn(Count(rows[2]), 5 IN rows[2], 9 IN cell.Marks, 1 IN Board[1].Marks, Count(Board[2].Marks));
  WITH Board[1] DO BEGIN Marks := Marks * [2, 3]; WriteLn(Name, Count(Marks), 2 IN Marks) END;

  WriteLn(IsWord('x'), IsWord('_'), IsWord('-'), ' ', SIZEOF(Letters), 'q' IN Letters + ['-'], ' ', Count(NoDigits));
  WriteLn(Depth(5));
  j := 0;
  WriteLn(4 IN [Side(j, 1), Side(j, 4), 2..Side(j, 3)], ' ', j);
  FOR i := 0 TO 12 DO IF i IN [2, 4..6, 11] THEN Write(i, ' ');
  WriteLn
END.
