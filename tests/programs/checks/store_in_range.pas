program store_in_range;
{ INC, DEC and READ that keep subrange variables in range pass silently,
  also from a file, for a subrange of CHAR and into computed elements. }
var m: 1..12; c: 'a'..'z'; k: -5..5; a: array [0..2] of 0..1; f: text; i: integer;
begin
  readln(m, k);
  inc(m); dec(k); dec(k);
  readln(c);
  a[0] := 0; inc(a[0]); a[1] := 1; dec(a[1]);
  writeln(m, ' ', k, ' ', c, ' ', a[0], a[1]);
  assign(f, 'n.txt'); rewrite(f); writeln(f, '12 -5'); close(f);
  reset(f); read(f, m, k); close(f);
  for i := 1 to 11 do dec(m);
  writeln(m, ' ', k);
  i := 1;
  readln(a[i + 1], a[i - 1]);
  writeln(a[0], a[1], a[2])
end.
