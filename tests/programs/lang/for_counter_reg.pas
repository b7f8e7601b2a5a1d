program ForCounterReg;
{ FOR loops whose counter -O2 may keep in a register: bytes indexed by the
  counter, final values that are not constant, the counter's value after
  the loop however it is left, and the loops whose counter must stay in
  memory because the body reaches it another way. }
type
  rec = record a, n: integer end;
  pint = ^integer;
var
  flags: array [0..99] of boolean;
  bytes: array [1..40] of char;
  grid: array [1..6, 1..6] of char;
  words: array [1..20] of smallint;
  i, j, k, n, sum, count: integer;
  r: rec;
  p: pint;
  x: real;
  s: string;
  f: text;
  ints: array [-3..30] of integer;
  pairs: array [1..12] of record a, b: integer end;
  triples: array [0..9] of array [0..2] of char;
  wide: array [1..4] of array [1..50] of char;
  reals: array [1..8, 1..5] of real;
  rows: array [1..5] of array [0..0] of char;

{ Rows of one byte: the counter's DI and a second index. }
function RowSum(col: integer): integer;
var m, c: integer; loc: array [1..5] of array [0..0] of char;
begin
  for m := 1 to 5 do begin rows[m][0] := chr(48 + m); loc[m][0] := chr(70 + m) end;
  c := 0;
  for m := 1 to 5 do c := c + ord(rows[m][col]) * m + ord(loc[m][col]);
  RowSum := c
end;

{ Elements of 4, 12 and 80 bytes indexed by the counter of a local loop. }
function Scaled(len: integer): integer;
var m, c: integer; loc: array [1..20] of integer;
begin
  for m := 1 to len do loc[m] := m * m;
  c := 0;
  for m := len downto 2 do c := c + loc[m] - loc[m - 1];
  Scaled := c
end;

{ A loop in a routine: EDI is pushed around it, since the routine may run
  in the middle of a WRITE to a file, whose file EDI holds. }
function CountA(var t: string; len: integer): integer;
var m, c: integer;
begin
  c := 0;
  for m := 0 to len - 1 do
    if t[m] = 'a' then c := c + 1;
  CountA := c
end;

function LocalBytes(len: integer): integer;
var m, c: integer; b: array [0..30] of char;
begin
  for m := 0 to len do b[m] := chr(65 + m mod 26);
  c := 0;
  for m := len downto 1 do
    if b[m] > b[m - 1] then c := c + 1;
  LocalBytes := c * 100 + m
end;

{ EXIT out of the loop: the routine's counter stays in memory. }
function FindByte(ch: char): integer;
var m: integer;
begin
  FindByte := -1;
  for m := 1 to 40 do
    if bytes[m] = ch then begin FindByte := m; exit end
end;

{ The counter's cell reached as a VAR parameter. }
procedure ThroughVar(var v: integer);
var m: integer;
begin
  m := 0;
  for i := 1 to n do begin flags[i] := v > 3; m := m + v end;
  write(m, ' ')
end;

procedure Nested;
  function Twice: integer; begin Twice := 2 * i end;
begin
  sum := 0;
  for i := 1 to n do begin flags[i] := true; sum := sum + Twice end;
  write(sum, ' ')
end;

begin
  { Sieve: bytes indexed by the counter, a WHILE inside. }
  for i := 0 to 99 do flags[i] := true;
  count := 0;
  for i := 2 to 99 do
    if flags[i] then begin
      count := count + 1;
      k := i + i;
      while k <= 99 do begin flags[k] := false; k := k + i end
    end;
  writeln('primes ', count, ' after ', i);

  { A final value that is not constant, TO and DOWNTO. }
  n := 25;
  for i := 1 to 40 do bytes[i] := chr(64 + i);
  sum := 0;
  for j := 1 to n do sum := sum + ord(bytes[j]);
  write('sum ', sum, ' after ', j);
  sum := 0;
  for j := n downto 3 do sum := sum + ord(bytes[j]) - ord(bytes[j - 1]);
  writeln(' down ', sum, ' after ', j);

  { A loop that never runs leaves the initial value. }
  n := 0;
  for j := 5 to n do bytes[j] := 'z';
  write('none ', j, ' ', bytes[5]);
  for j := -3 downto n + 1 do bytes[1] := 'z';
  writeln(' ', j, ' ', bytes[1]);

  { BREAK, CONTINUE and a REPEAT in the body. }
  n := 40;
  for j := 1 to n do begin
    if bytes[j] = 'K' then break;
    if bytes[j] < 'C' then continue;
    k := 0;
    repeat k := k + 1 until k >= j;
    bytes[j] := chr(ord(bytes[j]) + 32)
  end;
  writeln('break at ', j, ' ', bytes[1], bytes[2], bytes[3], bytes[10], bytes[11], ' ', k);

  { The counter at the top of its range: the step compares first. }
  count := 0;
  for k := 2147483645 to 2147483647 do begin count := count + 1; bytes[k - 2147483640] := '!' end;
  write('top ', count, ' ', k, ' ', bytes[7]);
  for k := -2147483646 downto -2147483647 - 1 do count := count + ord(bytes[k + 2147483650]);
  writeln(' ', count, ' ', k);

  { The counter changed in the body, read as a real and as a word. }
  sum := 0; x := 0;
  for i := 1 to 20 do begin
    words[i] := i * 3;
    if bytes[i] <> bytes[i + 1] then sum := sum + words[i];
    x := x + i;
    if i mod 7 = 0 then i := i + 2
  end;
  writeln('changed ', sum, ' ', round(x), ' after ', i);

  { Two-dimensional bytes, the counter as either index. }
  for i := 1 to 6 do
    for j := 1 to 6 do grid[i, j] := chr(48 + i * j mod 10);
  s := '';
  n := 6;
  for k := 1 to n do begin s[k - 1] := grid[k, 7 - k]; s[k + 5] := grid[3, k] end;
  s[12] := chr(0);
  writeln('grid ', s, ' ', k);

  { Through a pointer, a VAR parameter, a nested routine, WITH, calls. }
  p := @i;
  n := 5;
  sum := 0;
  for i := 1 to n do begin flags[i] := false; sum := sum + p^ end;
  write('pointer ', sum, ' ');
  ThroughVar(i);
  Nested;
  r.a := 100; r.n := 0;
  for i := 1 to n do with r do begin n := n + i; a := a + 1; flags[i] := true end;
  write(r.n, ' ', r.a, ' ');
  for i := 1 to 3 do write(bytes[i + 10]);
  writeln(' ', i);

  { Elements of 2, 4, 8, 3, 50 and 20 bytes indexed by the counter. }
  n := 12;
  for i := -3 to 30 do ints[i] := i * 7;
  for i := 1 to 20 do words[i] := i * 11 - 40;
  for i := 1 to n do begin pairs[i].a := ints[i] - ints[i - 3]; pairs[i].b := words[i] end;
  sum := 0;
  for i := n downto 1 do sum := sum + pairs[i].a * 3 + pairs[i].b;
  write('scaled ', sum);
  for i := 0 to 9 do begin triples[i][0] := chr(65 + i); triples[i][2] := chr(97 + i) end;
  for i := 1 to 4 do for j := 1 to 50 do wide[i][j] := chr(48 + (i + j) mod 10);
  s := '';
  for i := 0 to 9 do s[i] := triples[9 - i][0];
  for i := 1 to 4 do s[i + 9] := wide[i][i * 10];
  s[14] := chr(0);
  for i := 1 to 8 do for j := 1 to 5 do reals[i, j] := i / j;
  x := 0;
  for i := 1 to 8 do x := x + reals[i, 3] * reals[9 - i, 2];
  writeln(' ', s, ' ', round(x * 100), ' ', Scaled(20), ' ', RowSum(0), ' ', i);

  { Routines: the counter in a register inside a WRITE to a file. }
  s := 'a banana and a papaya';
  assign(f, 'COUNTS.TXT');
  rewrite(f);
  writeln(f, CountA(s, 21), ' ', LocalBytes(20), ' ', CountA(s, 8), ' ', FindByte('K'), ' ', FindByte('?'));
  close(f);
  reset(f);
  readln(f, s);
  close(f);
  writeln('file ', s);
  i := 7;
  for i := i + 1 to i + 3 do bytes[i] := '#';
  writeln('self ', i, ' ', bytes[8], bytes[10], bytes[11])
end.
