program ForLoops;
{ FOR TO and DOWNTO over INTEGER, SHORTINT, SMALLINT, CHAR, BOOLEAN and
  subrange counters: full ranges, zero and one iteration, the final value
  evaluated once, and the counter's value after the loop. }
type
  Digit = 0..9;
  Upper = 'A'..'Z';
var
  i, j, n, count, sum: integer;
  w: smallint;
  s: shortint;
  c: char;
  b: boolean;
  d: Digit;
  u: Upper;

procedure Local(n: integer);
var k: integer;
begin
  write('local');
  for k := n downto 1 do write(' ', k);
  write(' after ', k);
  for n := 7 to 8 do write(' ', n);
  writeln(' after ', n)
end;

procedure LocalKinds(ps: shortint);
var
  ls: shortint;
  lw: smallint;
  lc: char;
  lb: boolean;
  lu: Upper;
  k: integer;
begin
  k := 0;
  for ls := -128 to 127 do k := k + 1;
  write('local-kinds ', k, ' ', ls);
  k := 0;
  for lw := 32767 downto -32768 do k := k + 1;
  write(' ', k, ' ', lw);
  k := 0;
  for lc := #250 to #255 do k := k + ord(lc);
  write(' ', k, ' ', ord(lc));
  k := 0;
  for lb := true to false do k := k + 1;
  write(' ', k, ' ', ord(lb));
  for lu := 'X' to 'Z' do write(' ', lu);
  write(' ', ord(lu));
  k := 0;
  for ps := ps to 127 do k := k + 1;
  writeln(' ', k, ' ', ps)
end;

begin
  sum := 0;
  for i := 1 to 3 do sum := sum + i;
  writeln('int-to ', sum, ' ', i);
  write('int-downto');
  for i := 3 downto 1 do write(' ', i);
  writeln(' after ', i);

  count := 0;
  for i := 5 to 4 do count := count + 1;
  write('zero ', count, ' ', i);
  for i := 1 downto 2 do count := count + 1;
  write(' ', count, ' ', i);
  for i := 1 to 1 do count := count + 1;
  writeln(' one ', count, ' ', i);

  n := 3; count := 0;
  for i := 1 to n do begin n := n + 1; count := count + 1 end;
  writeln('once ', count, ' ', n, ' ', i);
  count := 0;
  for i := 1 to 10 do begin i := i + 1; count := count + 1 end;
  write('changed ', count, ' ', i);
  count := 0;
  for i := 1 to 5 do begin i := 10; count := count + 1 end;
  writeln(' ', count, ' ', i);

  count := 0;
  for i := 2147483645 to 2147483647 do count := count + 1;
  write('int-edge ', count, ' ', i);
  count := 0;
  for i := -2147483646 downto -2147483648 do count := count + 1;
  writeln(' ', count, ' ', i);

  count := 0;
  for s := -128 to 127 do count := count + 1;
  write('shortint ', count, ' ', s);
  count := 0;
  for s := 127 downto -128 do count := count + 1;
  write(' ', count, ' ', s);
  sum := 0;
  for s := 120 to 125 do sum := sum + s;
  writeln(' ', sum, ' ', s);

  count := 0;
  for w := -32768 to 32767 do count := count + 1;
  write('smallint ', count, ' ', w);
  count := 0;
  for w := 2 downto -2 do count := count + 1;
  writeln(' ', count, ' ', w);

  write('char ');
  for c := 'a' to 'e' do write(c);
  write(' ', c, ' ');
  for c := 'e' downto 'a' do write(c);
  writeln(' ', c);
  count := 0; sum := 0;
  for c := #128 to #255 do begin count := count + 1; sum := sum + ord(c) end;
  write('char-high ', count, ' ', sum, ' ', ord(c));
  count := 0;
  for c := #0 to #255 do count := count + 1;
  write(' ', count, ' ', ord(c));
  count := 0;
  for c := #255 downto #0 do count := count + 1;
  writeln(' ', count, ' ', ord(c));

  count := 0;
  for b := false to true do count := count + 1;
  write('boolean ', count, ' ', ord(b), ':');
  for b := true to false do write(' ', ord(b));
  write(' after ', ord(b), ':');
  for b := false downto true do write(' ', ord(b));
  writeln(' after ', ord(b));

  sum := 0;
  for d := 0 to 9 do sum := sum + d;
  write('subrange ', sum, ' ', d);
  for d := 9 downto 0 do ;
  write(' ', d);
  count := 0;
  for u := 'A' to 'Z' do count := count + 1;
  writeln(' ', count, ' ', ord(u));

  count := 0;
  for i := 1 to 3 do
    for j := i to 3 do count := count + 1;
  write('nested ', count, ' ', i, ' ', j, ' ');
  for c := chr(ord('a') + 1) to succ('c') do write(c);
  writeln;

  Local(3);
  LocalKinds(120)
end.
