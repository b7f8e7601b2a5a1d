PROGRAM Session;
USES Dos;
TYPE
  PNode = ^Node;
  Node = RECORD
    Value: INTEGER;
    Next: PNode
  END;
  Point = RECORD
    X, Y: SMALLINT;
    Name: STRING
  END;
  Row = ARRAY [1..5] OF INTEGER;
VAR
  Total: INTEGER;
  A: Row;
  Pt: Point;
  Head: PNode;
  Ratio: REAL;
  Done: BOOLEAN;
  Letter: CHAR;
  Greeting: STRING;
  I: INTEGER;

{$I session.inc}

FUNCTION Fact(N: INTEGER): INTEGER;
BEGIN
  IF N <= 1 THEN
    Fact := 1
  ELSE
    Fact := N * Fact(N - 1)
END;

PROCEDURE Outer(VAR Acc: INTEGER; Step: INTEGER);
VAR Count: INTEGER;

  PROCEDURE Inner;
  BEGIN
    Acc := Acc + Step;
    Count := Count + 1
  END;

BEGIN
  Count := 0;
  Inner;
  Inner;
  WRITELN('count ', Count)
END;

PROCEDURE Fail(K: INTEGER);
VAR Cells: ARRAY [1..3] OF INTEGER;
BEGIN
  Cells[K] := 1
END;

BEGIN
  Total := 0;
  FOR I := 1 TO 5 DO A[I] := I * I;
  Pt.X := 3;
  Pt.Y := -4;
  Pt.Name := 'corner';
  Head := NIL;
  Push(Head, 30);
  Push(Head, 20);
  Push(Head, 10);
  Ratio := 2.5;
  Done := FALSE;
  Letter := 'q';
  Greeting := 'hello';
  Outer(Total, 7);
  WRITELN('fact ', Fact(5));
  WRITELN('total ', Total, ' sum ', SumList(Head));
  Done := TRUE;
  IF ParamCount > 0 THEN Fail(4);
  WRITELN(Shout(Greeting), ' ', Greeting);
  HALT(3)
END.
