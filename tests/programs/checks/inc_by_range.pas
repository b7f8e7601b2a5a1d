{ INC and DEC by an expression are checked after the step, as INC by one. }
PROGRAM IncBy;
TYPE R = 1..10;
VAR x: R; k: INTEGER;
BEGIN
  x := 5; k := 2;
  INC(x, k * 2); WriteLn(x);
  DEC(x, 8); WriteLn(x);
  INC(x, 20)
END.
