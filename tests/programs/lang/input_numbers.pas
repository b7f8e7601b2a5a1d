program InputNumbers;
{ READ and READLN of integers from standard input with LF line ends:
  signs, blanks and tabs, the extreme values, items of 1, 2 and 4 bytes
  that store exactly their own size, the character after a number left
  for the next read, and CHR(26) at the end of the input. }
type
  Digits = 0..1000;
var
  a, b, e, f, x, y: integer;
  g0: shortint; s1: shortint; g1: shortint; s2: shortint; g2: shortint;
  w1: smallint; g3: shortint;
  d: Digits; g4: shortint;
  arr: array [1..3] of integer;
  rec: record lo: shortint; n: integer; hi: shortint end;
  c1, c2, c3, c4: char;
begin
  read(a, b);
  readln;
  writeln('pair ', a, ' ', b);
  read(arr[2], rec.n);
  writeln('signs ', arr[2], ' ', rec.n);
  readln(e, f);
  writeln('extremes ', e, ' ', f);
  g0 := 11; g1 := 22; g2 := 33; g3 := 44; g4 := 55;
  d := 999;
  rec.lo := -1; rec.hi := -2;
  read(s1, s2, w1, d);
  writeln('narrow ', s1, ' ', s2, ' ', w1, ' ', d, ' ', g0, ' ', g1, ' ', g2, ' ', g3, ' ', g4, ' ',
    rec.lo, ' ', rec.hi);
  read(x, c1, c2, y, c3, c4);
  writeln('after ', x, ' ', ord(c1), ' ', c2, ' ', y, ' ', ord(c3), ' ', ord(c4))
end.
