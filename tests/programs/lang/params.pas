program Params;
{ Value, CONST and VAR parameters of scalars, records, arrays, STRING and
  pointers; a CONST structured parameter is the caller's object; string
  and one-character literals passed to CONST STRING parameters;
  arguments evaluated and placed left to right. }
type
  Pair = record a, b: integer end;
  Vec = array [1..4] of integer;
  PInt = ^integer;
  Digit = 0..9;
var
  pr: Pair;
  v: Vec;
  s, s2: string;
  i, j, n: integer;
  sh: shortint;
  ch: char;
  bo: boolean;
  re: real;
  p, q: PInt;
  d: Digit;
  w: smallint;
  pp: ^Pair;

procedure Values(x: integer; c: char; b: boolean; r: real; s: shortint; p: PInt);
begin
  x := x + 1; c := 'z'; b := not b; r := r * 2; s := s - 1; p := nil;
  write(' in ', x, c, b, round(r), ' ', s)
end;

procedure Vars(var x: integer; var c: char; var b: boolean; var r: real; var s: shortint; var p: PInt);
begin
  x := x + 1; c := 'z'; b := not b; r := r * 2; s := s - 1; p := nil
end;

procedure Consts(const x: integer; const c: char; const r: real);
begin
  write(' in ', x, c, round(r));
  x := x * 10; c := 'q'; r := 0;
  write(' ', x, c, round(r))
end;

procedure Swap(var q: Pair);
var t: integer;
begin
  t := q.a; q.a := q.b; q.b := t
end;

function PairSum(const q: Pair): integer;
begin
  PairSum := q.a + q.b
end;

procedure Poke(const q: Pair);
begin
  q.a := 99
end;

procedure Fill(var w: Vec; k: integer);
var j: integer;
begin
  for j := 1 to 4 do w[j] := k * j
end;

function VecSum(const w: Vec): integer;
var j, t: integer;
begin
  t := 0;
  for j := 1 to 4 do t := t + w[j];
  VecSum := t
end;

function VecSumTwice(const w: Vec): integer;
begin
  VecSumTwice := VecSum(w) * 2
end;

procedure Clobber(const w: Vec);
begin
  w[1] := -1
end;

function Len(const t: string): integer;
var k: integer;
begin
  k := 0;
  while t[k] <> #0 do k := k + 1;
  Len := k
end;

procedure Show(const t: string);
begin
  write(' [', t, ']', Len(t))
end;

procedure SetStr(var t: string);
begin
  t := 'changed'
end;

procedure Store(q: PInt; k: integer);
begin
  q^ := k
end;

procedure Alloc(var q: PInt; k: integer);
begin
  new(q);
  q^ := k
end;

procedure Double(var y: integer);
begin
  y := y * 2
end;

procedure Twice(var x: integer);
begin
  Double(x);
  Double(x)
end;

procedure BumpDigit(var e: Digit);
begin
  e := e + 1
end;

function Next: integer;
begin
  n := n + 1;
  Next := n
end;

procedure Order(a, b, c: integer);
begin
  write(' ', a, b, c)
end;

procedure Mix(a: shortint; var b: integer; c: real; const d: string; e: char);
begin
  write(' ', a, ' ', b, ' ', round(c * 4), ' ', d, ' ', e);
  b := a
end;

procedure IncAll(var a: shortint; var b: smallint; var c: integer; var e: char);
begin
  inc(a); inc(b); dec(c); e := succ(e)
end;

function Copied(const t: string; var q: Pair; const src: Pair): char;
var loc: string; lp: Pair;
begin
  loc := t;
  loc[0] := '*';
  lp := src;
  lp.b := lp.b + 1;
  q := lp;
  Copied := loc[1]
end;

procedure Many(a: integer; b: shortint; c: char; d: boolean; e: smallint; f: real;
  var g: integer; const h: string; i: Digit; j: char; var k: Pair; l: integer);
begin
  write(' ', a, ' ', b, ' ', c, ' ', d, ' ', e, ' ', round(f * 2), ' ', g, ' ', h, ' ', i, ' ', j,
    ' ', k.a, ' ', l);
  g := l; k.a := a
end;

begin
  i := 1; ch := 'a'; bo := true; re := 1.5; sh := -128; new(p); p^ := 3;
  write('value');
  Values(i, ch, bo, re, sh, p);
  writeln(' out ', i, ch, bo, round(re), ' ', sh, ' ', p <> nil);
  write('var');
  Vars(i, ch, bo, re, sh, p);
  writeln(' out ', i, ch, bo, round(re), ' ', sh, ' ', p = nil);
  i := 7; ch := 'c'; re := 2.5;
  write('const');
  Consts(i, ch, re);
  Consts(5, 'k', 2);
  writeln(' out ', i, ch, round(re * 10));

  pr.a := 1; pr.b := 2;
  Swap(pr);
  write('record ', pr.a, ' ', pr.b, ' ', PairSum(pr));
  Poke(pr);
  writeln(' ', pr.a, ' ', pr.b);

  Fill(v, 3);
  write('array ', v[1], ' ', v[4], ' ', VecSum(v), ' ', VecSumTwice(v));
  Clobber(v);
  writeln(' ', v[1], ' ', VecSum(v));

  write('string');
  Show('Hello'); Show('X'); Show(#90); Show('');
  s := 'abc';
  Show(s);
  SetStr(s);
  Show(s);
  s2 := 'Y';
  Show(s2);
  s2 := #87;
  Show(s2);
  writeln;

  new(q);
  Store(q, 11);
  write('pointer ', q^);
  Alloc(p, 12);
  write(' ', p^, ' ', p <> q);
  Store(p, 13);
  Alloc(q, q^ + p^);
  writeln(' ', p^, ' ', q^);

  j := 3; v[2] := 5; pr.b := 6; p^ := 7; d := 4;
  Twice(j); Twice(v[2]); Twice(pr.b); Twice(p^); BumpDigit(d);
  writeln('reference ', j, ' ', v[2], ' ', pr.b, ' ', p^, ' ', d);

  n := 0;
  write('order');
  Order(1, 2, 3);
  Order(Next, Next, Next);
  Order(n, Next * 10, n);
  writeln;

  i := 40; sh := -2;
  write('mix');
  Mix(sh, i, 3, 'str', 'c');
  writeln(' ', i);
  j := 8; pr.a := 9;
  write('many');
  Many(1, -2, #200, false, -300, 2.5, j, 'eight', 7, 'j', pr, 12);
  writeln(' ', j, ' ', pr.a);
  sh := 127; w := 32767; j := -2147483648; ch := #255;
  IncAll(sh, w, j, ch);
  write('inc-ref ', sh, ' ', w, ' ', j, ' ', ord(ch));
  s := 'text';
  pr.a := 1; pr.b := 2;
  new(pp); pp^.a := 30; pp^.b := 40;
  writeln(' ', Copied(s, pr, pp^), ' ', s, ' ', pr.a, ' ', pr.b, ' ', pp^.b)
end.
