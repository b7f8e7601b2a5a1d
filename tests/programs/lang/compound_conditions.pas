program compound_conditions;
{ AND, OR and NOT of relations in conditions and as values: a right operand
  with a side effect runs whatever the left one gave, and every value is
  the one that full evaluation gives. }
var calls, i, j, n: integer;
    b, odd5: boolean;
    x, y: real;
    s: array[1..4] of integer;

function Count(v: integer): boolean;
begin
  calls := calls + 1;
  Count := v > 0
end;

function Twice(v: integer): integer;
begin
  calls := calls + 1;
  Twice := 2 * v
end;

begin
  { IF with a call on the right: called every time. }
  calls := 0; n := 0;
  for i := 0 to 9 do
    if (i > 6) and Count(i) then n := n + 1;
  writeln('and call: ', n, ' ', calls);
  calls := 0; n := 0;
  for i := 0 to 9 do
    if (i < 3) or (Twice(i) > 10) then n := n + 1;
  writeln('or call: ', n, ' ', calls);
  { A call inside a relation of a longer chain. }
  calls := 0; n := 0;
  for i := 0 to 9 do
    if (i > 2) and (i < 8) and (Twice(i) mod 3 = 0) or (i = 9) then n := n + 1;
  writeln('chain call: ', n, ' ', calls);
  { Conditions without side effects, every shape. }
  n := 0;
  for i := 0 to 9 do
    for j := 0 to 9 do begin
      if (i < j) and (j < 5) then n := n + 1;
      if (i = j) or (i + j = 9) then n := n + 10;
      if not ((i > 3) and (j > 3)) then n := n + 100;
      if ((i < 2) or (j < 2)) and not ((i = 0) or (j = 0)) then n := n + 1000 else n := n - 1;
      if (i > 4) and ((j > 4) or (j = 0)) and (i <> j) then n := n + 10000
    end;
  writeln('shapes: ', n);
  { WHILE and REPEAT. }
  i := 0;
  while (i < 100) and ((i < 7) or (i = 50)) do i := i + 1;
  writeln('while: ', i);
  i := 0;
  repeat i := i + 1 until (i > 20) or ((i > 4) and (i mod 3 = 0));
  writeln('repeat: ', i);
  calls := 0; i := 0;
  repeat i := i + 1 until (i >= 3) and Count(i);
  writeln('repeat call: ', i, ' ', calls);
  { Reals. }
  x := 0.0; y := 0.5; i := 0;
  while (i < 64) and (x * x + y * y < 4.0) do begin
    x := x * x - y * y + 0.5; y := 2.0 * x * y + 0.9; i := i + 1
  end;
  writeln('real: ', i);
  { Values: stored, written, compared. }
  for i := 0 to 3 do begin
    b := (i > 0) and (i < 3);
    write(ord(b), ' ', ord((i = 1) or (i = 3)), ' ', ord(not ((i = 0) or (i = 2))), ' ');
    writeln(ord(((i > 1) and (i < 3)) = b))
  end;
  { A boolean that is neither TRUE nor FALSE: bitwise, as always. }
  odd5 := boolean(5);
  n := 0;
  for i := 0 to 3 do begin
    if (i > 1) and odd5 then n := n + 1;
    if (i > 1) or odd5 then n := n + 10;
    if odd5 and (i > 1) then n := n + 100;
    writeln(ord((i > 1) and odd5), ' ', ord((i > 1) or odd5), ' ', ord(not ((i > 1) and odd5)))
  end;
  writeln('odd: ', n);
  { Array elements in both operands; a call in the left one. }
  for i := 1 to 4 do s[i] := i * i mod 5;
  n := 0;
  for i := 1 to 3 do
    if (s[i] > s[i + 1]) or (s[i] = 1) and (s[i + 1] = 4) then n := n + i;
  calls := 0;
  for i := 1 to 4 do
    if (Twice(s[i]) > 4) and (s[i] < 4) then n := n + 100;
  writeln('arrays: ', n, ' ', calls);
  { CASE and FOR bounds computed from conditions. }
  for i := 0 to 3 do
    case ord((i > 1) and (i < 3)) of
      0: write('f');
      -1: write('t')
    else write('?')
    end;
  writeln
end.
