program HeapAvail;
{ MAXAVAIL and MEMAVAIL against what GETMEM and NEW can really take.
  All memory is taken with GETMEM(p, MAXAVAIL), which must never fail;
  then one block in an arena is given back, filled with 8-byte records
  (12 bytes each), freed with holes that must not merge with live
  neighbours, and freed whole, which must merge into the one block again.
  Every figure is checked as a relation, since DOS's free memory differs
  between runners. }
type
  R8 = record a, b: integer end;
  P8 = ^R8;
var
  blk: array [0..199] of pointer;
  rec: array [0..9999] of P8;
  n, i, k, s, pick, total, most: integer;
  q8: P8;
begin
  new(q8);
  total := memavail; most := maxavail;
  writeln('MAXAVAIL <= MEMAVAIL: ', most <= total);
  n := 0; s := 0;
  while (maxavail > 0) and (n < 200) do begin
    k := maxavail;
    getmem(blk[n], k);
    s := s + k; inc(n)
  end;
  writeln('all taken: ', (maxavail = 0) and (n < 200), ', bytes taken <= MEMAVAIL: ', s <= total);
  writeln('MEMAVAIL then below 1 KB: ', memavail < 1024);
  { the largest block taken from an arena (offset not 0) }
  pick := -1; k := 0;
  for i := 0 to n - 1 do
    if (integer(blk[i]) and $FFFF <> 0) and (i > 0) then pick := i;
  k := maxavail;
  freemem(blk[pick], 0);
  s := maxavail;
  writeln('a freed block is MAXAVAIL: ', s > k);
  k := (s + 4) div 12;
  for i := 0 to k - 1 do begin new(rec[i]); rec[i]^.a := i; rec[i]^.b := -i end;
  writeln('8-byte records of 12 bytes fill it: ', maxavail < 8);
  i := 0;
  while i < k do begin dispose(rec[i]); i := i + 2 end;
  writeln('holes stay apart: ', maxavail < 16);
  i := 1; s := 0;
  while i < k do begin
    if (rec[i]^.a <> i) or (rec[i]^.b <> -i) then inc(s);
    dispose(rec[i]); i := i + 2
  end;
  writeln('records intact: ', s = 0);
  writeln('merged again: ', maxavail = (k * 12 - 4) div 4 * 4)
end.
