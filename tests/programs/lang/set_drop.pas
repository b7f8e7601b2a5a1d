PROGRAM SetDrop;
{ A set assigned or passed where a set of fewer elements is wanted: the
  elements outside are left out, and with -C they are error 201, where a
  subrange's value would be. }
TYPE Small = SET OF 1..5; Lower = SET OF 'a'..'z';
VAR d: Small; e: SET OF 0..7; lo: Lower; cs: SET OF CHAR;

PROCEDURE Show(s: Small);
VAR i: INTEGER;
BEGIN
  FOR i := 0 TO 9 DO IF i IN s THEN Write(i);
  WriteLn(' ', s = [3], ' ', s <= [1..5])
END;

BEGIN
  e := [3, 5];
  d := e;
  Show(d);
  Show(e + [1]);
  cs := ['a', 'q'];
  lo := cs;
  WriteLn('q' IN lo, lo = ['a', 'q']);
  e := [0, 3, 7];
  d := e;
  Show(d);
  cs := cs + ['A', '{'];
  lo := cs;
  WriteLn('A' IN lo, '{' IN lo, lo = ['a', 'q']);
  Show(e)
END.
