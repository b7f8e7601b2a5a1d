PROGRAM OpenIndex;
{ An open array's index is checked against the HIGH its caller passed. }
VAR r: ARRAY [1..3] OF INTEGER; i: INTEGER;
PROCEDURE P(CONST a: ARRAY OF INTEGER; k: INTEGER);
BEGIN
  WriteLn(a[k])
END;
BEGIN
  FOR i := 1 TO 3 DO r[i] := i * 10;
  P(r, 0);
  P(r, 2);
  P(r, 3)
END.
