program store_after_value;
{ Assignments to a whole variable: the value is computed first under -O2,
  then stored straight into the variable; what the value's calls do to the
  variable must come out as in the plain code. }
type small = 1..100; colour = (red, green, blue);
var g, h, k: integer; b: boolean; c: char; w: word; sb: shortint; r: real;
  s: small; col: colour; a: array[1..8] of integer; t: array[0..7] of byte;

function setg(v: integer): integer;
begin
  g := v;
  setg := v * 2
end;

function twice(v: integer): integer;
var x: integer;
begin
  x := v;
  x := x + setg(x) + x;
  twice := x + setg(1) - 2;
end;

function flag(n: integer): boolean;
begin
  flag := (n > 3) and (n < 10) or (n = 0)
end;

procedure locals(p: integer);
var i, j: integer; la: array[1..4] of integer; lb: array[0..3] of byte;
begin
  for i := 1 to 4 do la[i] := i * 11;
  for i := 0 to 3 do lb[i] := i + 100;
  i := 2; j := 3;
  p := la[i] - la[j] + lb[i] + lb[j];
  i := lb[i] + lb[j - 1] * lb[j];
  writeln('locals ', p, ' ', i, ' ', la[j] div la[j - 1]);
  { elements of the frame indexed by two variables: the target's address
    leaves SI for the value's }
  i := 1; j := 3;
  la[i] := la[j];
  la[i + 1] := la[j] - lb[j] * la[i];
  lb[i] := lb[j] + lb[i - 1];
  writeln('frame elements ', la[1], ' ', la[2], ' ', lb[1])
end;

begin
  g := 5;
  g := g + setg(7) + g;
  writeln('g ', g);
  g := 1;
  h := setg(3) + g;
  writeln('h ', h, ' ', g);
  k := twice(4);
  writeln('k ', k, ' ', g);
  b := flag(5); write('flag ', ord(b));
  b := flag(2); write(' ', ord(b));
  b := (g > 0) and (h > 0) or (k < 0); writeln(' ', ord(b));
  c := chr(ord('a') + g);
  w := 65535; w := w - 1;
  sb := -100; sb := sb - 20;
  writeln('c w sb ', c, ' ', w, ' ', sb);
  r := g; r := r / 4 + h;
  writeln('r ', r:0:2);
  s := 50; s := s + g;
  col := green; col := succ(col);
  writeln('s col ', s, ' ', ord(col));
  for g := 1 to 8 do a[g] := g * g;
  for g := 0 to 7 do t[g] := 250 + g div 2;
  g := 3; h := 5;
  k := a[g] + a[h] * a[g + 1] - t[g] - t[h];
  writeln('elements ', k);
  g := t[g] + t[h] + t[g + 1] * t[h - 1];
  writeln('bytes ', g);
  locals(9)
end.
