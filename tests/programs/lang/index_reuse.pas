program index_reuse;
{ Elements of one statement that share an array and an index variable, and
  what may change the index or the array between them. }
type
  rec = record x, y: integer; b: byte end;
  row = array[1..4] of integer;
  holder = record n: integer; v: array[0..5] of integer end;
  pint = ^integer;
var
  a, b: array[1..10] of integer;
  w: array[1..10] of word;
  c: array[0..9] of byte;
  r: array[1..5] of rec;
  m: array[1..4] of row;
  h: holder;
  hs: array[1..3] of holder;
  s: string;
  t: array[1..3] of string[7];
  p: array[1..4] of pint;
  q1, q2: integer;
  i, j, k, sp, tmp: integer;
  stack: array[0..9] of integer;

function bump: integer;
begin
  j := j + 1;
  bump := 100
end;

function at(n: integer): integer;
begin
  at := a[n]
end;

procedure aliased(var x: integer);
begin
  { x is j: the store through x changes the index of the next statement }
  a[j] := a[j + 1] + x;
  x := x + 1;
  a[j] := a[j - 1] * 2;
  writeln('aliased ', a[j - 1], ' ', a[j], ' ', j)
end;

procedure local;
var la: array[1..6] of integer; lb: array[0..5] of byte; lm: array[1..3] of row;
  li, lj: integer;
begin
  for li := 1 to 6 do la[li] := li * 10;
  for li := 0 to 5 do lb[li] := li + 1;
  li := 2;
  la[li] := la[li] + la[li + 1];
  la[li + 1] := la[li] - lb[li];
  writeln('local ', la[li], ' ', la[li + 1], ' ', la[li] + lb[li] + lb[li + 1]);
  for li := 1 to 3 do for lj := 1 to 4 do lm[li][lj] := li * 10 + lj;
  li := 2; lj := 3;
  lm[li][lj] := lm[li][lj + 1] + lm[li][1] + lm[li + 1][lj];
  writeln('local rows ', lm[li][lj], ' ', lm[li][1] + lm[li][lj] + lm[li][2]);
  lm[li, li] := lm[li, li] + lm[li, li + 1] + lm[li - 1, li];
  writeln('local diagonal ', lm[li, li])
end;

begin
  for i := 1 to 10 do begin a[i] := i * i; b[i] := 100 - i; w[i] := 65000 + i; stack[i - 1] := i end;
  for i := 0 to 9 do c[i] := 200 + i;
  j := 3;
  if a[j] < a[j + 1] then writeln('ordered ', a[j], ' ', a[j + 1]);
  tmp := a[j]; a[j] := a[j + 1]; a[j + 1] := tmp;
  writeln('swapped ', a[j], ' ', a[j + 1]);
  sp := 4;
  stack[sp] := stack[sp] + stack[sp + 1];
  stack[sp - 1] := stack[sp] * stack[sp - 1] - stack[sp + 1];
  writeln('stack ', stack[sp - 1], ' ', stack[sp], ' ', stack[sp + 1]);
  i := 5;
  i := a[i] - b[i];
  writeln('i ', i);
  { a call between the two elements changes the index }
  j := 2;
  k := a[j] + bump + a[j];
  writeln('call ', k, ' ', j);
  j := 2;
  a[j] := bump + a[j];
  writeln('call target ', a[2], ' ', a[3], ' ', j);
  j := 4;
  k := a[j] * 1000 + at(j) + a[j + 1];
  writeln('function ', k);
  j := 5;
  aliased(j);
  { narrow elements and words }
  j := 2;
  k := c[j] + c[j + 1] + c[j] * c[j - 1];
  writeln('bytes ', k);
  w[j] := w[j] + w[j + 1] - 65000;
  writeln('words ', w[j], ' ', w[j + 1]);
  c[j] := c[j + 1] - c[j];
  writeln('byte store ', c[j]);
  { records and arrays of arrays }
  for i := 1 to 5 do begin r[i].x := i; r[i].y := i * 3; r[i].b := i + 7 end;
  j := 2;
  r[j].x := r[j + 1].y + r[j].b + r[j - 1].x;
  writeln('records ', r[j].x, ' ', r[j].y);
  with r[j] do begin x := x + r[j + 1].x; y := r[j].x - y end;
  writeln('with ', r[j].x, ' ', r[j].y);
  for i := 1 to 4 do for k := 1 to 4 do m[i][k] := i * 4 + k;
  i := 2; j := 3;
  m[i][j] := m[i][j + 1] + m[i + 1][j] + m[i][1];
  writeln('rows ', m[i][j], ' ', m[i, j] - m[i, j - 1]);
  m[j, j] := m[j, j] * m[j - 1, j - 1] + m[j, j - 1];
  writeln('diagonal ', m[j, j]);
  h.n := 3;
  for i := 0 to 5 do h.v[i] := i * 7;
  h.v[h.n] := h.v[h.n] + h.v[h.n + 1];
  j := 1;
  for i := 1 to 3 do for k := 0 to 5 do hs[i].v[k] := i * 100 + k;
  hs[j + 1].v[j] := hs[j].v[j] + hs[j].v[j + 1] + hs[j + 1].v[j];
  writeln('holders ', h.v[3], ' ', hs[2].v[1]);
  { an element indexed by an element }
  for i := 1 to 10 do b[i] := 11 - i;
  j := 3;
  k := b[j] + a[b[j]] + a[b[j] + 1] * b[j + 1];
  writeln('nested ', k);
  k := a[j] div a[j - 1] + a[j + 1] mod a[j];
  writeln('division ', k);
  { pointers in an array }
  q1 := 11; q2 := 22;
  p[1] := @q1; p[2] := @q2;
  j := 1;
  p[j]^ := p[j]^ + p[j + 1]^;
  writeln('pointers ', q1, ' ', p[j + 1]^ - p[j]^);
  { strings }
  s := 'abcdef';
  j := 2;
  s[j] := s[j + 1];
  s[j + 2] := chr(ord(s[j]) + ord(s[j + 3]) - ord(s[j + 2]));
  writeln('string ', s);
  t[1] := 'one'; t[2] := 'two'; t[3] := 'three';
  j := 2;
  t[j][1] := t[j + 1][2];
  t[j] := t[j] + t[j - 1];
  writeln('strings ', t[1], ' ', t[2], ' ', t[3]);
  { a condition with elements on both sides of its jumps }
  j := 4;
  if (a[j] > 0) and (a[j + 1] > a[j]) or (a[j - 1] = 0) then writeln('cond ', a[j] + a[j + 1]);
  local
end.
