program narrow_compare;
{ Relations of CHAR, SHORTINT, SMALLINT, BYTE, WORD, BOOLEAN and subrange
  variables with constants, which -O2 compares in memory: every relation at
  the ends of each type's range, and constants outside it. }
type
  small = 0..100;
  neg = -50..50;
var
  c: char; s: shortint; w: smallint; b: boolean; u: small; v: neg;
  y: byte; x: word;
  i, n: integer;
  cs: array [1..3] of char;
begin
  n := 0;
  for i := 0 to 255 do begin
    c := chr(i);
    if c < #1 then n := n + 1;
    if c <= #127 then n := n + 2;
    if c > #127 then n := n + 4;
    if c >= #128 then n := n + 8;
    if c = #255 then n := n + 16;
    if c <> #0 then n := n + 32;
    if (c >= 'A') and (c <= 'Z') then n := n + 64
  end;
  writeln(n);
  n := 0;
  for i := -128 to 127 do begin
    s := i;
    if s < -127 then n := n + 1;
    if s <= 0 then n := n + 2;
    if s > 126 then n := n + 4;
    if s >= -1 then n := n + 8;
    if s = -128 then n := n + 16;
    if s <> 127 then n := n + 32;
    if s < 300 then n := n + 64;
    if s > -300 then n := n + 128
  end;
  writeln(n);
  n := 0;
  for i := -32768 to 32767 do begin
    w := i;
    if w < -32767 then n := n + 1;
    if w <= 0 then n := n + 2;
    if w > 32766 then n := n + 4;
    if w >= 100 then n := n + 8;
    if w = -1 then n := n + 16;
    if w < 100000 then n := n + 32;
    if w > -100 then n := n + 64
  end;
  writeln(n);
  n := 0;
  for i := 0 to 1 do begin
    b := i = 1;
    if b = true then n := n + 1;
    if b <> false then n := n + 2;
    if b > false then n := n + 4
  end;
  for i := 0 to 100 do begin
    u := i;
    if u > 99 then n := n + 10;
    if u <= 1 then n := n + 100
  end;
  for i := -50 to 50 do begin
    v := i;
    if v < -49 then n := n + 1000;
    if v >= 50 then n := n + 10000
  end;
  for i := 0 to 65535 do begin
    x := i; y := i and 255;
    if x > 32767 then n := n + 1;
    if x <= 1 then n := n + 2;
    if x >= 65535 then n := n + 4;
    if y > 127 then n := n + 8;
    if y < 200 then n := n + 16;
    if y = 255 then n := n + 32
  end;
  cs[1] := 'a'; cs[2] := #200; cs[3] := #0;
  for i := 1 to 3 do if cs[i] > 'z' then n := n + 100000;
  writeln(n)
end.
