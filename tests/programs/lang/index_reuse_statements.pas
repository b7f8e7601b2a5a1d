program index_reuse_statements;
{ Elements sharing an index variable in INC and DEC, FOR bounds, a CASE
  selector, WHILE and UNTIL conditions, WITH and compound conditions. }
var a: array[1..12] of integer; c: array[1..12] of char; j, i, n: integer;
  r: record v: array[1..12] of integer end;
begin
  for j := 1 to 12 do begin a[j] := (j * 7) mod 11; c[j] := chr(64 + j); r.v[j] := j end;
  j := 2;
  inc(a[j], a[j + 1]);
  dec(a[j + 1], a[j] * a[j + 2]);
  writeln(a[j], ' ', a[j + 1]);
  a[j] := a[j] xor a[j + 1] shl 2;
  writeln(a[j]);
  n := 0;
  for i := a[j + 2] to a[j + 2] + a[j + 3] do n := n + i;
  writeln(n);
  case a[j + 4] + a[j + 5] of
    0..5: writeln('low');
    6..30: writeln('mid ', a[j + 4] + a[j + 5]);
  else writeln('high')
  end;
  j := 1;
  while (j < 11) and (c[j] < c[j + 1]) do j := j + 1;
  writeln('while ', j);
  j := 1;
  repeat j := j + 1 until (c[j] > c[j + 1]) or (j >= 11);
  writeln('repeat ', j);
  j := 3;
  with r do v[j] := v[j + 1] + v[j - 1] * v[j];
  writeln('with ', r.v[j]);
  if (a[j] > 0) and (c[j] = 'C') and (a[j + 1] <> a[j]) then writeln('and ', a[j] - a[j + 1]);
  writeln(ord(c[j]) + ord(c[j + 1]), ' ', c[j], c[j + 1], c[j + 2])
end.
