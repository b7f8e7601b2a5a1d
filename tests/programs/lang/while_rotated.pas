program while_rotated;
{ WHILE loops whose test is copied to the end of the body under -O2:
  BREAK, CONTINUE, nested loops, compound and real conditions, a
  condition that calls, and loops that never run. }
var i, j, n, calls: integer; x: real; c: char; s: string;

function Below(v, limit: integer): boolean;
begin
  calls := calls + 1;
  Below := v < limit
end;

begin
  i := 0; n := 0;
  while i < 10 do begin
    i := i + 1;
    if i = 3 then continue;
    if i = 8 then break;
    n := n + i
  end;
  writeln(i, ' ', n);
  i := 0; n := 0;
  while (i < 5) or (i = 7) do begin
    j := 0;
    while (j < i) and (j <> 3) do begin n := n + j; j := j + 1 end;
    i := i + 1;
    if i = 5 then i := 7 else if i = 8 then i := 100
  end;
  writeln(i, ' ', n);
  i := 50;
  while i < 10 do i := i + 1;
  writeln(i);
  x := 1.0; n := 0;
  while (x < 1000.0) and not (x = 64.0) do begin x := x * 2.0; n := n + 1 end;
  writeln(n);
  calls := 0; i := 0;
  while Below(i, 6) do i := i + 2;
  writeln(i, ' ', calls);
  calls := 0; i := 0;
  while (i < 100) and Below(i, 4) do i := i + 1;
  writeln(i, ' ', calls);
  s := 'rotate me, twice: 2x';
  i := 0; n := 0;
  while s[i] <> #0 do begin
    c := s[i];
    if ((c >= 'a') and (c <= 'z')) or ((c >= '0') and (c <= '9')) then n := n + 1;
    i := i + 1
  end;
  writeln(n)
end.
