program Structures;
{ Records, arrays of arrays (a[i, j] and a[i][j]), arrays of records,
  records of arrays, odd element sizes, CHAR, BOOLEAN and negative
  indexes, and record and array copies between globals, locals and the
  heap: an assignment copies SIZEOF bytes and leaves the neighbours. }
type
  Row = array [1..4] of integer;
  Mat = array [1..3] of Row;
  R5 = record c: char; n: integer end;
  R6 = record x: smallint; y: integer end;
  Trio = array [1..3] of R5;
  PR5 = ^R5;
  PTrio = ^Trio;
  Chars3 = array [1..3] of char;
  Box = record
    tag: char;
    items: array [0..2] of R6;
    inner: record lo, hi: shortint end;
    weight: real
  end;
var
  m: array [1..3, 1..4] of integer;
  mt: Mat;
  rw: Row;
  i, j, sum: integer;
  before: integer; gr: R5; after: integer;
  six: array [1..5] of R6;
  bx, bx2: Box;
  byBool: array [boolean] of char;
  flags: array [char] of boolean;
  neg: array [-3..3] of integer;
  bytes: array [shortint] of shortint;
  low: array ['a'..'e'] of integer;
  pre3: integer; a3: Chars3; b3: Chars3; post3: integer;
  hp: PR5;
  ht: PTrio;
  s1, s2: string;
  c: char;
  twinA, twinB: array [1..3] of integer;
  pairc: record a, b: char; end;

procedure ShowR5(const r: R5);
begin
  write(' ', r.c, r.n)
end;

procedure Locals;
var guard1: integer; lr: R5; guard2: integer;
begin
  guard1 := 111; guard2 := 222;
  lr.c := 'L'; lr.n := 5;
  before := -1; after := -2;
  gr := lr;                          { local to global }
  write('copy-lg'); ShowR5(gr);
  writeln(' ', before, ' ', after);
  gr.c := 'G'; gr.n := 6;
  lr := gr;                          { global to local }
  write('copy-gl'); ShowR5(lr);
  writeln(' ', guard1, ' ', guard2);
  new(hp);
  hp^ := lr;                         { local to heap }
  lr.c := 'x'; lr.n := 0;
  lr := hp^;                         { heap to local }
  write('copy-heap'); ShowR5(hp^); ShowR5(lr);
  writeln(' ', guard1, ' ', guard2)
end;

procedure LocalChars;
var
  counts: array [#120..#255] of integer;
  k: char;
  total: integer;
begin
  for k := #120 to #255 do counts[k] := 0;
  counts[#255] := 5; counts[#128] := 3; counts[#120] := 1;
  total := 0;
  for k := #255 downto #120 do total := total + counts[k] * ord(k);
  writeln('local-chars ', counts[chr(255)], ' ', counts[#128], ' ', counts[succ(#127)], ' ', total)
end;

begin
  for i := 1 to 3 do
    for j := 1 to 4 do
      m[i][j] := i * 10 + j;
  sum := 0;
  for i := 1 to 3 do
    for j := 1 to 4 do
      sum := sum + m[i, j];
  writeln('matrix ', m[2][3], ' ', m[3, 4], ' ', m[1, 1], ' ', sum);

  for i := 1 to 3 do
    for j := 1 to 4 do
      mt[i, j] := i * 100 + j;
  rw := mt[2];
  mt[1] := mt[3];
  mt[3][1] := 0;
  writeln('rows ', rw[1], ' ', rw[4], ' ', mt[1][1], ' ', mt[1, 4], ' ', mt[2, 2], ' ', mt[3, 1], ' ', mt[3, 2]);

  for i := 1 to 5 do
  begin
    six[i].x := i;
    six[i].y := i * 1000
  end;
  six[2] := six[5];
  writeln('records ', six[1].x, ' ', six[2].x, ' ', six[2].y, ' ', six[3].y, ' ', six[5].x);

  bx.tag := 'B';
  for i := 0 to 2 do
  begin
    bx.items[i].x := -i;
    bx.items[i].y := i * 7
  end;
  bx.inner.lo := -100; bx.inner.hi := 100;
  bx.weight := 2.5;
  bx2 := bx;
  bx.items[1].y := 0; bx.inner.hi := 0;
  writeln('nested ', bx2.tag, ' ', bx2.items[2].x, ' ', bx2.items[1].y, ' ', bx2.inner.lo, ' ',
    bx2.inner.hi, ' ', round(bx2.weight * 2), ' ', bx.items[1].y);

  byBool[false] := 'F'; byBool[true] := 'T';
  for c := #0 to #255 do flags[c] := false;
  flags[#200] := true;
  flags['A'] := true;
  sum := 0;
  for c := #0 to #255 do if flags[c] then sum := sum + ord(c);
  writeln('indexes ', byBool[3 > 2], byBool[1 > 2], ' ', flags[chr(200)], ' ', flags[#199], ' ', sum);

  for i := -3 to 3 do neg[i] := i * i;
  for i := -128 to 127 do bytes[i] := -i;
  for c := 'a' to 'e' do low[c] := ord(c) - ord('a');
  writeln('bounds ', neg[-3], ' ', neg[0], ' ', neg[3], ' ', bytes[-128], ' ', bytes[127], ' ',
    bytes[-1], ' ', low['a'], ' ', low['e']);

  Locals;

  pre3 := 1; post3 := 2;
  a3[1] := 'x'; a3[2] := 'y'; a3[3] := 'z';
  b3[1] := '-'; b3[2] := '-'; b3[3] := '-';
  b3 := a3;
  a3[2] := '!';
  writeln('copy-array ', b3[1], b3[2], b3[3], ' ', a3[2], ' ', pre3, ' ', post3);
  post3 := $41424344;
  writeln('write-chars [', b3, '] [', a3, ']');
  LocalChars;

  new(ht);
  for i := 1 to 3 do
  begin
    ht^[i].c := chr(ord('0') + i);
    ht^[i].n := i
  end;
  gr.c := 'g'; gr.n := 50;
  before := 7; after := 8;
  ht^[2] := gr;
  gr := ht^[3];
  write('copy-elem');
  ShowR5(ht^[1]); ShowR5(ht^[2]); ShowR5(ht^[3]); ShowR5(gr);
  writeln(' ', before, ' ', after);

  twinB[1] := 4; twinB[2] := 5; twinB[3] := 6;
  twinA := twinB;
  twinB[2] := 0;
  pairc.a := 'p'; pairc.b := 'q';
  writeln('one-type ', twinA[1], twinA[2], twinA[3], ' ', twinB[2], ' ', sizeof(pairc), ' ',
    pairc.a, pairc.b, ' ', (integer(@pairc.b) and $FFFF) - (integer(@pairc) and $FFFF));

  s1 := 'first';
  s2 := s1;
  s1 := 'other';
  s1[0] := 'O';
  writeln('copy-string ', s2, ' ', s1, ' ', sizeof(s2))
end.
