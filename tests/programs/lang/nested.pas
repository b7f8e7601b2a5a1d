program Nested;
{ Nested routines reaching outer locals and parameters through static
  links one to three levels deep, recursion (also of nested routines and
  through FORWARD), and function results set through the name and RESULT. }
type
  Digit = 0..9;
var
  total: integer;

procedure Outer(a: integer);
var x: integer;

  procedure Bump(n: integer);
  begin
    x := x + n
  end;

  procedure Mid(b: integer);
  var y: integer;

    procedure Inner(c: integer);
    var z: integer;

      procedure Deep;
      begin
        x := x + 1000;
        y := y + 100;
        z := z + 10;
        Bump(a);
        writeln('deep ', a, ' ', b, ' ', c, ' ', x, ' ', y, ' ', z)
      end;

    begin
      z := c * 2;
      Deep;
      Deep;
      writeln('inner ', z, ' ', y, ' ', x)
    end;

  begin
    y := b * 2;
    Inner(b + 1);
    writeln('mid ', y, ' ', x)
  end;

begin
  x := a * 2;
  Mid(a + 1);
  writeln('outer ', x)
end;

procedure Levels(n: integer);
var mine: integer;
  procedure Show;
  begin
    write(' ', mine, '/', n)
  end;
begin
  mine := n * 10;
  if n > 0 then Levels(n - 1);
  Show
end;

function SumTo(n: integer): integer;
var calls: integer;
  function Rec(k: integer): integer;
  begin
    calls := calls + 1;
    if k = 0 then Rec := 0 else Rec := k + Rec(k - 1)
  end;
begin
  calls := 0;
  SumTo := Rec(n) * 1000 + calls
end;

procedure Accumulate(var acc: integer; n: integer);
  procedure Add(k: integer);
  begin
    if k > 0 then
    begin
      acc := acc + k;
      Add(k - 1)
    end
  end;
begin
  Add(n)
end;

procedure Tree(depth: integer);
var total: integer;
  procedure Walk(d: integer);
  var here: integer;
    procedure Visit;
    begin
      total := total + here;
      if d > 0 then
      begin
        Walk(d - 1);
        Walk(d - 1)
      end;
      total := total + here * 100
    end;
  begin
    here := d + 1;
    Visit
  end;
begin
  total := 0;
  Walk(depth);
  writeln('tree ', total)
end;

function Down(n: integer): integer;
  function Helper(k: integer): integer;
  begin
    if k <= 0 then Helper := 0 else Helper := Down(k - 1) + 1
  end;
begin
  Down := Helper(n) * 2
end;

function IsOdd(n: integer): boolean; forward;

function IsEven(n: integer): boolean;
begin
  if n = 0 then IsEven := true else IsEven := IsOdd(n - 1)
end;

function IsOdd;
begin
  if n = 0 then IsOdd := false else IsOdd := IsEven(n - 1)
end;

procedure Hanoi(n: integer; var moves: integer);
  procedure Move(k, from, onto, via: integer); forward;
  procedure Step(k, from, onto, via: integer);
  begin
    Move(k - 1, from, via, onto);
    moves := moves + 1;
    Move(k - 1, via, onto, from)
  end;
  procedure Move;
  begin
    if k > 0 then Step(k, from, onto, via)
  end;
begin
  moves := 0;
  Move(n, 1, 3, 2)
end;

function Five: integer;
begin
  Five := 2;
  RESULT := RESULT + 3
end;

function Last(n: integer): integer;
begin
  Last := 1;
  Last := n
end;

function Counter: integer;
  procedure AddOne;
  begin
    RESULT := RESULT + 1
  end;
begin
  RESULT := 10;
  AddOne;
  AddOne
end;

function Fact(n: integer): integer;
begin
  if n <= 1 then Fact := 1 else Fact := n * Fact(n - 1)
end;

function Fib(n: integer): integer;
begin
  if n < 2 then Fib := n else Fib := Fib(n - 1) + Fib(n - 2)
end;

function Ack(m, n: integer): integer;
begin
  if m = 0 then Ack := n + 1
  else if n = 0 then Ack := Ack(m - 1, 1)
  else Ack := Ack(m - 1, Ack(m, n - 1))
end;

function Sign(x: integer): shortint;
begin
  if x < 0 then Sign := -1 else if x = 0 then Sign := 0 else Sign := 1
end;

function Small(x: integer): smallint;
begin
  Small := x
end;

function InRange(x: integer): Digit;
begin
  InRange := x mod 10
end;

function High: char;
begin
  High := #200
end;

function Positive(x: real): boolean;
begin
  RESULT := x > 0
end;

function Third(x: integer): real;
begin
  Third := x / 3
end;

begin
  Outer(1);
  write('levels');
  Levels(3);
  writeln;
  writeln('sumto ', SumTo(10), ' ', SumTo(0));
  total := 5;
  Accumulate(total, 100);
  writeln('accumulate ', total);
  writeln('forward ', IsEven(10), ' ', IsOdd(7), ' ', IsEven(7), ' ', IsOdd(0));
  Tree(3);
  writeln('down ', Down(3), ' ', Down(0));
  Hanoi(6, total);
  writeln('hanoi ', total);
  writeln('result ', Five, ' ', Last(42), ' ', Counter, ' ', Five + Five * 2);
  writeln('recursion ', Fact(10), ' ', Fact(13), ' ', Fib(20), ' ', Ack(2, 3), ' ', Ack(3, 3));
  writeln('types ', Sign(-5), ' ', Sign(0), ' ', Sign(9), ' ', ord(High), ' ', High > 'A', ' ',
    Positive(2), ' ', Positive(-0.5), ' ', round(Third(10) * 300), ' ', Small(-30000), ' ',
    Small(40000), ' ', InRange(47), ' ', char(InRange(5) + 60))
end.
