program WhileVarReg;
{ WHILE loops whose variable -O2 may keep in a register, as it indexes
  bytes: the variable's value after the loop however it is left, and the
  loops that keep it in memory. }
type pint = ^integer;
var
  s, t: string;
  counts: array [char] of integer;
  a: array [1..5] of integer;
  rc: record n, at: integer end;
  marks: array [0..50] of boolean;
  i, j, k, n, rep: integer;
  x: real;
  p: pint;
  f: text;

function Len(var w: string): integer;
var m: integer;
begin
  m := 0;
  while w[m] <> #0 do m := m + 1;
  Len := m
end;

function Spaces(w: string): integer;
var m, c: integer;
begin
  m := 0; c := 0;
  while w[m] <> #0 do begin
    if w[m] = ' ' then c := c + 1;
    m := m + 1
  end;
  Spaces := c * 100 + m
end;

{ EXIT out of the loop keeps the routine's variable in memory. }
function FirstDigit(w: string): integer;
var m: integer;
begin
  m := 0;
  FirstDigit := -1;
  while w[m] <> #0 do begin
    if (w[m] >= '0') and (w[m] <= '9') then begin FirstDigit := m; exit end;
    m := m + 1
  end
end;

begin
  s := 'the quick brown fox jumps over 13 lazy dogs';
  for i := 0 to 255 do counts[chr(i)] := 0;
  for rep := 1 to 3 do begin
    i := 0;
    while s[i] <> #0 do begin counts[s[i]] := counts[s[i]] + 1; i := i + 1 end
  end;
  writeln('counts ', counts['o'], ' ', counts[' '], ' ', counts['z'], ' after ', i);

  { A loop that never runs, one left by BREAK, one with a REPEAT and a FOR inside. }
  t := '';
  j := 0;
  while t[j] <> #0 do j := j + 1;
  write('empty ', j);
  j := 3;
  while s[j] <> #0 do begin
    if s[j] = 'k' then break;
    j := j + 2
  end;
  write(' break ', j);
  j := 0; n := 0;
  while s[j] <> 'f' do begin
    k := 0;
    repeat k := k + 1 until k > j;
    for k := 1 to 2 do n := n + ord(s[j]) mod 7;
    j := j + 1
  end;
  writeln(' inner ', j, ' ', n, ' ', k);
  j := 0; n := 0;
  repeat
    if s[j] = 'o' then n := n + j;
    if s[j + 1] = 'z' then break;
    j := j + 1
  until s[j] = #0;
  writeln('repeat ', j, ' ', n);

  { The variable read as a real, stepped down, and changed by INC. }
  x := 0;
  i := 40;
  while (i > 0) and (s[i] <> 'q') do begin x := x + i; dec(i); if s[i] = ' ' then inc(i, -1) end;
  writeln('down ', i, ' ', round(x));

  { Two WHILE loops, one inside the other: the inner one takes EDI. }
  for i := 0 to 50 do marks[i] := false;
  i := 2; n := 0;
  while i <= 50 do begin
    if not marks[i] then begin
      n := n + 1;
      j := i + i;
      while j <= 50 do begin marks[j] := true; j := j + i end
    end;
    i := i + 1
  end;
  writeln('primes ', n, ' ', i, ' ', j);

  { Through a pointer, and with a call in the body: in memory. }
  p := @i;
  i := 0; n := 0;
  while s[i] <> ' ' do begin n := n + p^; i := i + 1 end;
  write('pointer ', n, ' ', i);
  i := 0;
  while s[i] <> 'b' do begin i := i + 1; if i = 5 then write(' call ', i) end;
  writeln(' ', i);

  { An element or a field as the index: it stays in memory, since an
    index or WITH may reach it under another operand. }
  a[3] := 0; k := 3; n := 0;
  while s[a[3]] <> ' ' do begin a[k] := a[k] + 1; n := n + 1 end;
  write('element ', a[3], ' ', n);
  rc.at := 4; n := 0;
  while s[rc.at] <> ' ' do with rc do begin at := at + 1; n := n + 1 end;
  writeln(' field ', rc.at, ' ', n);

  { Routines inside a WRITE to a file. }
  assign(f, 'WHILE.TXT');
  rewrite(f);
  writeln(f, Len(s), ' ', Spaces(s), ' ', FirstDigit(s), ' ', FirstDigit('none'), ' ', Len(t));
  close(f);
  reset(f);
  readln(f, t);
  close(f);
  writeln('file ', t)
end.
