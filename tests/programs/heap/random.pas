program HeapRandom;
{ 100,000 random NEW, DISPOSE, GETMEM and FREEMEM of mixed sizes over 400
  slots.  Every block is filled with bytes of its own and checked when it
  is freed, so that a block handed out twice, a merge that overlaps a live
  block or bookkeeping written into the program's bytes shows as a bad
  byte.  Blocks are checked at both ends, where a neighbour's bookkeeping
  lies, and at every 61st byte between. 
  The run takes about 600 million instructions without -O, hence its
  .dosrun, which lifts dosrun's budget (and keeps DOSBox's table from
  taking minutes over it). }
const
  Slots = 400;
type
  Bytes = array [0..65535] of char;
  PBytes = ^Bytes;
  R8 = record a, b: integer end;
  P8 = ^R8;
  R100 = array [0..99] of char;
  P100 = ^R100;
var
  ptr: array [1..Slots] of PBytes;
  size: array [1..Slots] of integer;
  kind: array [1..Slots] of integer;
  seed, op, s, n, bad, live, news, gets, most: integer;
  q8: P8;
  q100: P100;

function rnd(n: integer): integer;
begin
  seed := seed * 134775813 + 1;
  rnd := (seed shr 8) mod n
end;

{ The byte after byte i that fill and check look at. }
function step(i, n: integer): integer;
begin
  if (i < 7) or (i >= n - 9) then step := i + 1
  else if i + 61 < n - 8 then step := i + 61
  else step := n - 8
end;

procedure fill(s: integer);
var i: integer; q: PBytes;
begin
  q := ptr[s]; i := 0;
  while i < size[s] do begin q^[i] := chr((s * 7 + i) and 255); i := step(i, size[s]) end
end;

procedure check(s: integer);
var i: integer; q: PBytes;
begin
  q := ptr[s]; i := 0;
  while i < size[s] do begin
    if q^[i] <> chr((s * 7 + i) and 255) then inc(bad);
    i := step(i, size[s])
  end
end;

procedure release(s: integer);
begin
  check(s);
  if kind[s] = 1 then begin q8 := P8(ptr[s]); dispose(q8) end
  else if kind[s] = 2 then begin q100 := P100(ptr[s]); dispose(q100) end
  else freemem(ptr[s], size[s]);
  ptr[s] := nil; dec(live)
end;

begin
  seed := 12345; bad := 0; live := 0; news := 0; gets := 0; most := 0;
  for s := 1 to Slots do ptr[s] := nil;
  for op := 1 to 100000 do begin
    s := rnd(Slots) + 1;
    if ptr[s] <> nil then release(s)
    else begin
      n := rnd(10);
      if n < 4 then begin
        new(q8); ptr[s] := PBytes(q8); size[s] := 8; kind[s] := 1; inc(news)
      end else if n < 5 then begin
        new(q100); ptr[s] := PBytes(q100); size[s] := 100; kind[s] := 2; inc(news)
      end else begin
        if n < 9 then size[s] := rnd(40) + 1
        else if rnd(20) = 0 then size[s] := rnd(30000) + 1
        else size[s] := rnd(1000) + 1;
        getmem(ptr[s], size[s]); kind[s] := 3; inc(gets)
      end;
      fill(s); inc(live);
      if live > most then most := live
    end
  end;
  writeln('NEW: ', news, ', GETMEM: ', gets, ', most live at once: ', most);
  for s := 1 to Slots do
    if ptr[s] <> nil then release(s);
  writeln('bad bytes: ', bad)
end.
