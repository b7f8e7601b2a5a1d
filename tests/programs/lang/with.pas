PROGRAM WithTest;
{ WITH: records reached through any designator, whose address is computed
  once before the statement; fields hide other names inside it. }
TYPE
  PNode = ^Node;
  Node = RECORD Value: INTEGER; Name: STRING; Next: PNode END;
  Point = RECORD X, Y: INTEGER END;
  Shape = RECORD Pos: Point; Size: INTEGER; Tag: CHAR END;
VAR
  a: ARRAY [1..3] OF Point;
  shapes: ARRAY [1..2] OF Shape;
  i, calls, X: INTEGER;
  p, q: PNode;
  s: Shape;

FUNCTION NextIndex: INTEGER;
BEGIN
  INC(calls);
  INC(i);
  NextIndex := i
END;

PROCEDURE Fill(VAR r: Point; v: INTEGER);
BEGIN
  WITH r DO BEGIN X := v; Y := v * 2 END
END;

{ Each level's WITH keeps its own record while the deeper levels run. }
PROCEDURE Walk(n: INTEGER);
BEGIN
  IF n > 3 THEN EXIT;
  WITH a[n] DO BEGIN
    X := n;
    Walk(n + 1);
    Y := X * 100
  END
END;

FUNCTION Total(CONST r: Shape): INTEGER;
BEGIN
  WITH r, Pos DO Total := X + Y + Size
END;

BEGIN
  i := 0; calls := 0; X := 99;
  WITH a[NextIndex] DO BEGIN
    X := 10;
    Y := X + 1;
    i := 2;                    { the element stays the one chosen first }
    X := X + 5
  END;
  WITH a[NextIndex] DO BEGIN X := 20; Y := 21 END;
  WriteLn(calls, ' ', a[1].X, ' ', a[1].Y, ' ', a[3].X, ' ', X, ' ', i);

  NEW(p); NEW(p^.Next); p^.Next^.Next := NIL;
  WITH p^, Next^ DO BEGIN Value := 5; Name := 'inner' END;
  WITH p^ DO BEGIN Value := 7; Name := 'outer'; q := Next END;
  WriteLn(p^.Value, ' ', p^.Name, ' ', q^.Value, ' ', q^.Name, ' ', q^.Next = NIL);
  WITH p^ DO BEGIN
    p := NIL;                  { p^ was reached before }
    Value := 8
  END;
  WriteLn(q^.Value, ' ', p = NIL);

  WITH s, Pos DO BEGIN X := 1; Y := 2; Size := 3; Tag := 't' END;
  WriteLn(s.Pos.X, s.Pos.Y, s.Size, s.Tag, X, ' ', Total(s));
  FOR i := 1 TO 2 DO
    WITH shapes[i] DO BEGIN
      Tag := CHR(ORD('a') + i);
      WITH Pos DO BEGIN X := i; Y := -i END;
      Size := SIZEOF(Pos)
    END;
  WITH shapes[2] DO WriteLn(Tag, Pos.X, Pos.Y, Size, ' ', shapes[1].Tag, Total(shapes[1]));

  Fill(a[3], 4);
  WITH a[3] DO WriteLn(X, ' ', Y, ' ', SIZEOF(X));
  Walk(1);
  FOR i := 1 TO 3 DO WITH a[i] DO Write(X, ':', Y, ' ');
  WriteLn
END.
