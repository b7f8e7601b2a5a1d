program Reals;
{ REAL arithmetic and comparisons, shown through ROUND, TRUNC and
  relations; integer-to-real conversion in assignments, parameters and
  mixed expressions; the math functions, each many times in a loop. }
const
  Half = 1 / 2;
  R2 = 2.5E2;
  Mixed = 1 + 2.5;
  NegR = -1.5;
type
  Small = -10..10;
var
  r, x, y, z, pi, sum: real;
  i, k: integer;
  s: shortint;
  w: smallint;
  sub: Small;

function Halve(v: real): real;
begin
  Halve := v / 2
end;

function Tenfold(const v: real): integer;
begin
  Tenfold := round(v * 10)
end;

begin
  write('round ', round(2.5), ' ', round(3.5), ' ', round(-2.5), ' ', round(-3.5));
  writeln(' ', round(0.5), ' ', round(1.5), ' ', round(2.7), ' ', round(-0.5), ' ', round(-2.7));
  r := 2.5;
  write('round-var ', round(r));
  r := r + 1;
  writeln(' ', round(r), ' ', round(-r), ' ', round(r * 3));

  r := 2.7;
  write('trunc ', trunc(-2.7), ' ', trunc(r), ' ', round(r), ' ', trunc(0.9));
  writeln(' ', trunc(-1.5), ' ', trunc(-r), ' ', round(-r), ' ', trunc(5));

  i := 7;
  writeln('divide ', round(i / 2), ' ', trunc(i / 2), ' ', i div 2, ' ',
    round(1 / 3 * 3000), ' ', round(10 / 4 * 10), ' ', trunc(-7 / 2));

  r := i; write('assign ', round(r * 10));
  s := -5; r := s; write(' ', round(r));
  w := -300; r := w; write(' ', round(r));
  sub := 9; r := sub; write(' ', round(r * 2));
  r := 3 * 4; writeln(' ', round(r));

  i := 2;
  write('mixed ', round(i + 0.5), ' ', round(0.5 + i), ' ', round(i - 0.25), ' ', round(0.25 - i));
  i := 3; r := 2;
  writeln(' ', round(i * 1.5), ' ', round(1.5 * i), ' ', round(i / r * 10), ' ', round(r / i * 1000));

  writeln('param ', round(Halve(5) * 10), ' ', round(Halve(i) * 10), ' ',
    Tenfold(4), ' ', Tenfold(0.25), ' ', round(Halve(Halve(10)) * 100));

  r := 1.5;
  writeln('compare ', r < 2.5, ' ', r > 2.5, ' ', r = 1.5, ' ', r <> 1.5, ' ',
    r >= 1.5, ' ', r <= 1.4, ' ', -r < 0, ' ', 2 = 2.0, ' ', 3 > 2.5, ' ', 2.5 < i);

  r := 1.5;
  writeln('ops ', round((r + 2.25) * 4), ' ', round(1e3 / 8), ' ', round((5.0 - 7.5) * 2),
    ' ', round(-r * 2), ' ', round(r * r * 100), ' ', round(r - 2 * r));

  writeln('const ', round(Half * 10), ' ', round(R2), ' ', round(Mixed), ' ', round(NegR),
    ' ', round(1.), ' ', round(1E3), ' ', round(1.E-2 * 1000), ' ', round(0.125 * 8));

  r := 16777216;
  x := r + 1;
  i := 16777217;
  y := i;
  z := 0;
  writeln('single ', trunc(x), ' ', trunc((r + 1) - r), ' ', trunc(y), ' ',
    trunc(3e9), ' ', round(-1e10), ' ', 1 / z > 1e30, ' ', -1 / z < -1e30);

  pi := 4 * arctan(1);
  write('trig ', round(sin(0) * 1000), ' ', round(sin(pi / 2) * 1000), ' ', round(sin(pi / 6) * 1000));
  write(' ', round(cos(0) * 1000), ' ', round(cos(pi) * 1000), ' ', round(cos(pi / 3) * 1000));
  writeln(' ', round(arctan(1) * 4000), ' ', round(arctan(-1) * 4000), ' ', round(pi * 10000));

  write('explog ', round(exp(0)), ' ', round(exp(1) * 1000), ' ', round(exp(-1) * 10000));
  writeln(' ', round(ln(1)), ' ', round(ln(10) * 1000), ' ', round(ln(exp(3)) * 1000), ' ', round(exp(ln(7)) * 1000));

  writeln('extremes ', round(exp(-100)), ' ', exp(100) > 1e30, ' ', round(ln(1e30)), ' ',
    round(exp(-1e30)), ' ', round(sqrt(1e30) / 1e13), ' ', arctan(1e30) * 2 > 3.14);
  i := 3;
  writeln('sqrt ', round(sqrt(16)), ' ', round(sqrt(2) * 1000), ' ', round(sqrt(0.25) * 100), ' ', round(sqrt(i * 3)));

  i := -3; s := -128; k := 46341; r := -2.5;
  write('abs ', abs(i), ' ', abs(3), ' ', abs(-2147483647), ' ', abs(s), ' ', round(abs(r) * 2), ' ', round(abs(-r) * 2));
  s := -12; i := -7;
  writeln(' sqr ', sqr(i), ' ', sqr(k), ' ', sqr(s), ' ', round(sqr(r) * 4), ' ', round(sqr(1.5) * 4));

  x := -2.5; y := -1.5; z := 0; r := -z;
  writeln('negative ', x < y, ' ', y > x, ' ', x <= y, ' ', -x > -y, ' ', r = z, ' ',
    trunc(-0.5), ' ', round(x - y), ' ', x * y < 0);
  i := 2147483647; r := i; k := -2147483648; x := k;
  w := -3;
  writeln('limits ', trunc(r), ' ', trunc(x), ' ', round(2147483520.0), ' ', round(w + 0.5), ' ',
    round(w * 0.5), ' ', round(-2147483648.0));
  writeln('calls ', round(Halve(1) + Halve(2) * Halve(3)), ' ', round(Halve(Halve(3) * 4) * 10), ' ',
    round((Halve(7) - Halve(1)) * (Halve(8) + 1)), ' ', Tenfold(Halve(3)) + Tenfold(1));

  sum := 0;
  for i := 1 to 150 do sum := sum + exp(0);
  k := 0;
  for i := 1 to 200 do if round(exp(ln(i))) = i then k := k + 1;
  write('loop ', round(sum), ' ', k);
  k := 0;
  for i := 1 to 100 do if round(1000 * (sqr(sin(i)) + sqr(cos(i)))) = 1000 then k := k + 1;
  write(' ', k);
  k := 0;
  for i := 1 to 100 do if round(sqrt(sqr(i))) = i then k := k + 1;
  write(' ', k);
  k := 0;
  for i := 1 to 100 do if round(arctan(i / 1000) * 1000) = i then k := k + 1;
  writeln(' ', k)
end.
