PROGRAM ByteRange;
{ BYTE and WORD are subranges: a value stored into one is checked; INC
  wraps round, as it does without -C. }
VAR b: BYTE; w: WORD; k: INTEGER;
BEGIN
  b := 255;
  INC(b);
  w := 65535;
  INC(w, 2);
  WriteLn(b, ' ', w);
  k := 65535;
  w := k;
  WriteLn(w);
  k := k + 1;
  w := k
END.
