program IntArith;
{ Integer arithmetic: wrapping, DIV and MOD signs, shifts, bitwise and
  Boolean operators, precedence of the sign, signed comparisons, mixed
  widths, stores into narrow variables, INC/DEC, constant folding. }
const
  C1 = -7 DIV 2;
  C2 = -7 MOD 2;
  C3 = 1 SHL 33;
  C4 = -8 SHR 1;
  C5 = -2147483647 - 2;
  C6 = NOT 0;
  C7 = 2 DIV 4;
  C8 = $ff + $FFFFFFFF;
  C9 = 'A' < 'B';
  C10 = TRUE < FALSE;
  C11 = NOT NOT 5;
  C12 = 7 MOD (-2);
type
  Pair = record a, b: shortint end;
var
  i, j, k, x: integer;
  s, s2: shortint;
  w, w2: smallint;
  c: char;
  t, f: boolean;
  r: Pair;

procedure DivMod(a, b: integer);
begin
  write(' ', a div b, ':', a mod b)
end;

begin
  i := 2147483647;
  writeln('wrap ', i + 1, ' ', -i - 2, ' ', i * 2, ' ', -(-i - 1));
  i := 65536; j := 100000; k := -3;
  writeln('mul ', i * i, ' ', j * j, ' ', k * 7, ' ', k * k * k);

  write('divmod');
  DivMod(7, 2); DivMod(-7, 2); DivMod(7, -2); DivMod(-7, -2);
  DivMod(0, 5); DivMod(5, 5); DivMod(1, 2); DivMod(-1, 2);
  writeln;

  i := 1; x := -1; j := 33; k := -8;
  writeln('shift ', i shl 31, ' ', x shr 28, ' ', x shr 31, ' ', k shr 1,
    ' ', 5 shl j, ' ', 5 shl 0, ' ', x shl 4, ' ', 1024 shr 3);

  k := 8;
  writeln('sign ', -k shr 1, ' ', -k * 3, ' ', -k + 1, ' ', -(-k), ' ', 3 - (-k));

  i := 12; j := 10;
  writeln('bits ', i and j, ' ', i or j, ' ', i xor j, ' ', not 0, ' ',
    not 5, ' ', not x, ' ', $F0F0 and not $FF, ' ', 3 + 4 * 5, ' ', (3 + 4) * 5);

  t := true; f := false;
  writeln('bool ', t and f, ' ', t or f, ' ', t xor t, ' ', not f, ' ',
    not f and f, ' ', not (f and f), ' ', ord(t), ' ', t > f, ' ', t < f);

  i := -1; j := 1; c := chr(200);
  writeln('compare ', i < j, ' ', 2147483647 > -2147483648, ' ', i >= i,
    ' ', i <> i, ' ', c > chr(100), ' ', 'a' < 'b', ' ', i = -1, ' ', j <= 0);

  s := 100; i := 1000; w := 30000;
  writeln('mixed ', s + i, ' ', i + s, ' ', s * s, ' ', w + w, ' ', s - i);
  s := s + i; w := w + w;
  writeln('narrow ', s, ' ', w);

  s := 300; write('store ', s);
  s := 200; write(' ', s);
  s := -129; write(' ', s);
  w := 40000; write(' ', w);
  w := 65536 + 5; write(' ', w);
  c := chr(321); write(' ', c);
  s := 5; s2 := 9; s := 1000; write(' ', s, ' ', s2);
  w := 7; w2 := 11; w := 100000; writeln(' ', w, ' ', w2);

  s := 127; inc(s); write('incdec ', s);
  dec(s); write(' ', s);
  w := 32767; inc(w); write(' ', w);
  w := -32768; dec(w); write(' ', w);
  i := 2147483647; inc(i); write(' ', i);
  dec(i); write(' ', i);
  r.a := 127; r.b := 5; inc(r.a); write(' ', r.a, ' ', r.b);
  r.b := -128; dec(r.b); writeln(' ', r.a, ' ', r.b);

  i := -2147483648; j := 10; k := 32;
  s := 5; w := -6; x := 30000;
  writeln('edges ', i mod j, ' ', i div j, ' ', 7 shl k, ' ', 7 shr k, ' ', not s, ' ', not w, ' ',
    x * x, ' ', i - 1, ' ', -i);
  t := boolean(5); f := t;
  writeln('bool-bytes ', ord(f), ' ', f = t, ' ', f <> false, ' ', t = f);
  writeln('const ', C1, ' ', C2, ' ', C3, ' ', C4, ' ', C5, ' ', C6, ' ',
    C7, ' ', C8, ' ', C9, ' ', C10, ' ', C11, ' ', C12);
  writeln('hex ', $7FFFFFFF, ' ', $FFFFFFFF, ' ', $80000000, ' ', $ff, ' ', $1F)
end.
