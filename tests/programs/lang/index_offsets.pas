program index_offsets;
{ Indexes of the form i + constant and i - constant, which -O2 puts into
  the displacement: every element type, two dimensions, records, a
  subrange that does not start at 0, and offsets that cross the bounds of
  the index variable's type. }
type
  pt = record x, y: integer; c: char end;
var
  a: array [1..10] of integer;
  b: array ['a'..'j'] of char;
  m: array [0..4, -2..2] of smallint;
  r: array [0..5] of pt;
  s: array [0..7] of shortint;
  i, j, n: integer; c: char; k: shortint;
begin
  for i := 1 to 10 do a[i] := i * i;
  for c := 'a' to 'j' do b[c] := chr(ord(c) - 32);
  for i := 0 to 4 do for j := -2 to 2 do m[i, j] := i * 10 + j;
  for i := 0 to 5 do begin r[i].x := i; r[i].y := -i; r[i].c := chr(65 + i) end;
  for i := 0 to 7 do s[i] := i - 4;
  n := 0;
  for i := 1 to 9 do
    if a[i] < a[i + 1] then n := n + a[i + 1] - a[i];
  for i := 2 to 10 do n := n + a[i - 1];
  writeln(n);
  c := 'b';
  while c < 'j' do begin write(b[chr(ord(c) + 1)], b[chr(ord(c) - 1)]); c := chr(ord(c) + 1) end;
  writeln;
  for i := 1 to 3 do for j := -1 to 1 do write(m[i + 1, j - 1] - m[i - 1, j + 1], ' ');
  writeln;
  for i := 1 to 4 do write(r[i + 1].x, r[i - 1].y, r[i + 1].c, ' ');
  writeln;
  k := 3;
  writeln(s[k + 4], ' ', s[k - 3], ' ', a[k + k + 1], ' ', a[(k + 1) * 2]);
  i := 5; j := 0;
  a[i + 1] := a[i - 1] + a[i + 2];
  a[j + 10] := a[j + 1] - 1;
  writeln(a[6], ' ', a[10])
end.
