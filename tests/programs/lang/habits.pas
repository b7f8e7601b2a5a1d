PROGRAM Habits;
{ The habits of DOS Pascal: functions called for their effect, INC and DEC
  by any amount, signs inside terms, a ";" before a CASE's ELSE, LOW and
  HIGH, the small built-ins, (* *) comments, BYTE, WORD and LONGINT, and
  short-circuit AND and OR under $B-. }
TYPE
  Digit = 0..9;
  Row = ARRAY [Digit] OF INTEGER;
  PNode = ^Node;
  Node = RECORD Value: INTEGER; Next: PNode END;
CONST
  Last = HIGH(Row);
  First = LOW(Digit) + 1;
VAR
  copy: ARRAY [0..HIGH(Digit) * 2] OF BYTE;
  calls, i, k: INTEGER;
  l: LONGINT;
  b: BYTE;
  w: WORD;
  r: Row;
  p: PNode;
  ok: BOOLEAN;
  c: CHAR;
  x: REAL;

FUNCTION Bump(n: INTEGER): INTEGER;
BEGIN
  INC(calls);
  Bump := n + 1
END;

FUNCTION Yes(tag: CHAR): BOOLEAN;
BEGIN
  Write(tag);
  Yes := TRUE
END;

FUNCTION No(tag: CHAR): BOOLEAN;
BEGIN
  Write(tag);
  No := FALSE
END;

BEGIN
  (* a comment in parentheses and stars, over
     two lines, holding { braces } *)
  calls := 0;
  Bump(1);
  Bump(Bump(2));
  WriteLn('calls ', calls);
  i := 5;
  INC(i, 10);
  DEC(i, 2 * 3);
  INC(i, -1);
  k := 3;
  INC(k, i * k);
  WriteLn(i, ' ', k);
  WriteLn(3 * -2, ' ', -7 DIV -2, ' ', 7 MOD -2, ' ', 2 * +3, ' ', - -4, ' ', 10 - -1);
  FOR i := 1 TO 3 DO
    CASE i OF
      1: WriteLn('one');
      2: WriteLn('two');
    ELSE
      WriteLn('other');
    END;
  WriteLn(LOW(Digit), ' ', HIGH(Digit), ' ', LOW(r), ' ', HIGH(r), ' ', LOW(CHAR) = #0, ' ',
          HIGH(BOOLEAN), ' ', HIGH(SMALLINT), ' ', LOW(INTEGER), ' ', HIGH(LONGINT));
  FOR i := LOW(r) TO HIGH(r) DO r[i] := i * i;
  WriteLn(r[HIGH(r)]);
  WriteLn(Last, ' ', First, ' ', HIGH(copy), ' ', SIZEOF(copy));
  CASE 9 OF HIGH(Digit): WriteLn('nine') END;
  WriteLn(ODD(7), ' ', ODD(-4), ' ', ODD(0), ' ', HI($1234), ' ', LO($1234), ' ', HI($ABCD1234), ' ',
          SWAP($1234), ' ', SWAP(SMALLINT($00FF)));
  WriteLn(UPCASE('a'), UPCASE('z'), UPCASE('A'), UPCASE('{'), UPCASE('`'), UPCASE(#225));
  WriteLn(INT(2.75), ' ', FRAC(2.75), ' ', INT(-2.75), ' ', FRAC(-2.75), ' ', INT(1.0E10), ' ', INT(7));
  b := 250;
  INC(b, 10);
  WriteLn('byte ', b, ' ', SIZEOF(b), ' ', HIGH(BYTE));
  b := 255;
  k := b + 1;
  WriteLn(k);
  w := 65535;
  WriteLn('word ', w, ' ', SIZEOF(WORD), ' ', w + 1);
  w := 40000;
  IF w > 30000 THEN WriteLn('unsigned');
  x := w;
  WriteLn(x:0:1, ' ', w / 2:0:1, ' ', w * 2, ' ', -w);
  l := 2147483647;
  WriteLn('longint ', l, ' ', SIZEOF(l));
  k := 0;
  FOR b := 253 TO 255 DO INC(k, b);
  WriteLn(k);
  { full evaluation unless $B- }
  ok := No('a') AND Yes('b');
  WriteLn(' ', ok);
{$B-}
  ok := No('c') AND Yes('d');
  WriteLn(' ', ok);
  ok := Yes('e') OR No('f');
  WriteLn(' ', ok);
  ok := No('g') OR Yes('h');
  WriteLn(' ', ok);
  ok := Yes('i') AND No('j') OR Yes('k');
  WriteLn(' ', ok);
  p := NIL;
  IF (p <> NIL) AND (p^.Value = 1) THEN WriteLn('never') ELSE WriteLn('nil guarded');
  NEW(p);
  p^.Value := 1;
  p^.Next := NIL;
  WHILE (p <> NIL) AND (p^.Value = 1) DO p := p^.Next;
  WriteLn(p = NIL);
{$B+}
  ok := Yes('l') OR No('m');
  WriteLn(' ', ok)
END.
