program MemoryBuiltins;
{ FILLCHAR and MOVE on any variable, MOVE over overlapping bytes in both
  directions and between the data segment, the stack and the heap, and
  PTR building far pointers. }
type
  Bytes = array [0..39] of char;
  PBytes = ^Bytes;
  Pair = record a: integer; b: smallint; c: char end;
  PInt = ^integer;
var
  a: Bytes; p: PBytes; r: Pair; big: array [0..63999] of char;
  i, n, addr, d, bad: integer; q: PInt; ok: boolean; ref, tmp: Bytes;

procedure Show(const b: Bytes; n: integer);
var i: integer;
begin
  for i := 0 to n - 1 do write(b[i]);
  writeln
end;

procedure Overlap(source, dest, count, shown: integer);
var i: integer;
begin
  for i := 0 to 39 do a[i] := chr(48 + i mod 10);
  move(a[source], a[dest], count);
  Show(a, shown)
end;

procedure Local;
var l: Bytes;
begin
  fillchar(l, sizeof(l), '.');
  move(a[0], l[5], 10);
  Show(l, 20)
end;

begin
  fillchar(a, sizeof(a), 'x');
  Show(a, 40);
  for i := 0 to 39 do a[i] := chr(65 + i mod 26);
  fillchar(a[3], 5, '-');
  Show(a, 20);
  fillchar(a[0], 0, '#');
  fillchar(a[0], -3, '#');
  Show(a, 5);
  fillchar(a[1], 1, 42);
  fillchar(a[2], 2, true);
  writeln(a[1], ' ', ord(a[2]), ' ', ord(a[3]));
  r.a := 1; r.b := 2; r.c := 'c';
  fillchar(r, sizeof(r), 0);
  writeln(r.a, ' ', r.b, ' ', ord(r.c));
  fillchar(r.a, 4, 255);
  writeln(r.a);

  { Overlap: the destination above the source, then below it. }
  Overlap(0, 3, 10, 16);
  Overlap(3, 0, 10, 16);
  Overlap(0, 1, 39, 40);
  Overlap(1, 0, 39, 40);
  { Every short overlap in both directions, against a copy through a
    buffer: the dwords and the bytes left over meet in every way. }
  bad := 0;
  for n := 0 to 13 do
    for d := -6 to 6 do begin
      for i := 0 to 39 do begin a[i] := chr(65 + i); ref[i] := a[i] end;
      move(a[10], a[10 + d], n);
      for i := 0 to n - 1 do tmp[i] := ref[10 + i];
      for i := 0 to n - 1 do ref[10 + d + i] := tmp[i];
      for i := 0 to 39 do if a[i] <> ref[i] then bad := bad + 1
    end;
  writeln('overlap mismatches: ', bad);
  for i := 0 to 39 do a[i] := chr(48 + i mod 10);
  move(a[0], a[0], 40);
  move(a[0], a[20], 0);
  Show(a, 40);

  new(p);
  fillchar(p^, sizeof(p^), 'h');
  move(a[10], p^[2], 7);
  Show(p^, 12);
  move(p^, a, 40);
  Show(a, 12);
  Local;

  { A whole 64,000 bytes at once, and a copy that overlaps by one byte. }
  fillchar(big, sizeof(big), 7);
  n := 0;
  for i := 0 to 63999 do if big[i] = #7 then n := n + 1;
  writeln(n);
  big[0] := #1; big[63999] := #2;
  move(big[0], big[1], 63999);
  writeln(ord(big[0]), ord(big[1]), ord(big[2]), ord(big[63999]));

  { PTR builds the same pointer as @ does. }
  addr := integer(@n);
  q := ptr(addr shr 16, addr and $FFFF);
  q^ := 1234;
  writeln(n);
  writeln(ptr($B800, 16));
  writeln(ptr(-1, 65535));
  ok := PBytes(ptr(addr shr 16, addr and $FFFF)) = PBytes(@n);
  writeln(ok)
end.
