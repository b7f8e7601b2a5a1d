program routine_frames;
{ Calls and returns of routines at every level: parameters of every kind,
  nested routines reading and writing the variables of the routines around
  them, recursion through nested routines, forward routines, EXIT,
  functions whose result is assigned in several places or read back, and
  the routines of a module. }
uses strings;
type
  TArr = array [1..5] of integer;
var
  g: integer;
  a: TArr;
  s, t: string;

function twice(n: integer): integer; forward;
procedure countdown(n: integer); forward;

function early(n: integer): integer;
begin
  { called before its forward partner's body is compiled }
  early := twice(n) + 1
end;

function twice;
begin
  twice := n * 2
end;

procedure countdown;
begin
  if n = 0 then begin writeln('liftoff'); exit end;
  write(n, ' ');
  countdown(n - 1)
end;

function classify(n: integer): integer;
begin
  classify := 0;
  if n < 0 then classify := -1
  else if n > 100 then begin classify := 2; exit end
  else if n > 0 then classify := 1;
  if result = 1 then result := result + 10
end;

function fact(n: integer): integer;
begin
  if n <= 1 then fact := 1 else fact := n * fact(n - 1)
end;

{ The result read back while it is built. }
function sumto(n: integer): integer;
var i: integer;
begin
  sumto := 0;
  for i := 1 to n do result := result + i
end;

procedure swap(var x, y: integer);
var t: integer;
begin
  t := x; x := y; y := t
end;

function total(const v: array of integer): integer;
var i, t: integer;
begin
  t := 0;
  for i := 0 to high(v) do t := t + v[i];
  total := t
end;

function shout(w: string): string;
var i: integer;
begin
  for i := 0 to length(w) - 1 do w[i] := upcase(w[i]);
  shout := w + '!'
end;

function mix(b: byte; c: char; r: real; ok: boolean): integer;
begin
  if ok then mix := b + ord(c) + round(r * 10) else mix := -b
end;

procedure noargs;
begin
  inc(g)
end;

function zero: integer;
begin
  zero := g - g
end;

{ Nested routines read and write the parameters and locals around them,
  call each other, and recurse through their parent. }
function outer(depth, base: integer): integer;
var acc: integer;

  procedure add(k: integer);
  begin
    acc := acc + k * base
  end;

  function inner(m: integer): integer;

    function innermost(q: integer): integer;
    begin
      add(q);
      innermost := q + depth + m
    end;

  begin
    if m > 0 then inner := innermost(m) + inner(m - 1) else inner := 0
  end;

begin
  acc := 0;
  if depth > 0 then add(outer(depth - 1, base + 1));
  outer := inner(3) + acc
end;

procedure fill(var t: TArr);
var i: integer;
  procedure put(k, v: integer);
  begin
    t[k] := v + g
  end;
begin
  for i := 1 to 5 do put(i, i * i)
end;

type
  TSmall = 0..100000;

{ A nested routine writes the function's result; the assignment that ends
  the function overrides it, also when its value is what the nested
  routine returns. }
function pick(n: integer): integer;
  procedure setter(v: integer);
  begin
    result := v * 100
  end;
  function bump(v: integer): integer;
  begin
    setter(v);
    bump := v + 1
  end;
begin
  if n > 0 then pick := bump(n)
  else begin
    setter(n);
    if n < -5 then pick := result + 1 else pick := result - 1;
  end
end;

function clamp(n: integer): TSmall;
begin
  if n < 0 then clamp := 0
  else if n > 100000 then clamp := 100000
  else case n mod 3 of
    0: clamp := n;
    1: clamp := n + 1
  else clamp := n + 2
  end
end;

{ Some ways out end otherwise: the result comes from its cell. }
function partial(n: integer): integer;
begin
  partial := 7;
  if n > 0 then partial := n
end;

function looped(n: integer): integer;
begin
  looped := 0;
  while n > 0 do begin looped := n; n := n - 2 end
end;

var
  x, y, i: integer;
begin
  writeln(pick(4), ' ', pick(-2), ' ', pick(-9));
  writeln(clamp(-3), ' ', clamp(200000), ' ', clamp(9), ' ', clamp(10), ' ', clamp(11));
  writeln(partial(-1), ' ', partial(5), ' ', looped(9), ' ', looped(0));
  writeln(early(20), ' ', twice(7));
  countdown(3);
  for i := -1 to 1 do write(classify(i), ' ');
  writeln(classify(500), ' ', classify(50));
  writeln(fact(10), ' ', sumto(100));
  x := 3; y := 4; swap(x, y); writeln(x, ' ', y);
  g := 0; noargs; noargs; writeln(g, ' ', zero);
  fill(a);
  writeln(total(a), ' ', a[5]);
  s := shout('tarn');
  writeln(s, ' ', length(s));
  writeln(mix(3, 'A', 1.25, true), ' ', mix(3, 'A', 1.25, false));
  writeln(outer(0, 1), ' ', outer(2, 1), ' ', outer(4, 3));
  copy('abcdef', 2, 3, t); strupper(t); val('123', x, y);
  writeln(t, ' ', pos('cd', 'abcdef'), ' ', x, ' ', y, ' ', abs(-5))
end.
