program HeapRandom;
{ 100,000 random NEW, DISPOSE, GETMEM and FREEMEM of mixed sizes over 400
  slots.  Every block gets bytes of its own at both ends and in the
  middle, checked when it is freed, so that a block handed out twice, a merge that overlaps a live
  block or bookkeeping written into the program's bytes shows as a bad
  byte.
  The run takes about 150 million instructions without -O, hence its
  .dosrun, which lifts dosrun's budget (and keeps DOSBox's table from
  spending a minute on it). }
const
  Slots = 400;
type
  Bytes = array [0..65534] of char;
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

{ Bytes 0 to 3, the last four and the middle one, where the bookkeeping
  of a neighbour or of the block itself would land: mark writes them,
  marked counts those that differ. }
procedure mark(s: integer);
var q: PBytes; n, v: integer;
begin
  q := ptr[s]; n := size[s]; v := s * 7;
  if n < 9 then
    for n := 0 to n - 1 do q^[n] := chr(v + n)
  else begin
    q^[0] := chr(v); q^[n - 1] := chr(v + 1); q^[n div 2] := chr(v + 2);
    q^[1] := chr(v + 3); q^[2] := chr(v + 4); q^[3] := chr(v + 5);
    q^[n - 4] := chr(v + 6); q^[n - 3] := chr(v + 7); q^[n - 2] := chr(v + 8)
  end
end;

function marked(s: integer): integer;
var q: PBytes; n, v, b: integer;
begin
  q := ptr[s]; n := size[s]; v := s * 7; b := 0;
  if n < 9 then begin
    for n := 0 to n - 1 do
      if q^[n] <> chr((v + n) and 255) then inc(b)
  end else begin
    if q^[0] <> chr(v and 255) then inc(b);
    if q^[n - 1] <> chr((v + 1) and 255) then inc(b);
    if q^[n div 2] <> chr((v + 2) and 255) then inc(b);
    if q^[1] <> chr((v + 3) and 255) then inc(b);
    if q^[2] <> chr((v + 4) and 255) then inc(b);
    if q^[3] <> chr((v + 5) and 255) then inc(b);
    if q^[n - 4] <> chr((v + 6) and 255) then inc(b);
    if q^[n - 3] <> chr((v + 7) and 255) then inc(b);
    if q^[n - 2] <> chr((v + 8) and 255) then inc(b)
  end;
  marked := b
end;

procedure release(s: integer);
begin
  bad := bad + marked(s);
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
      mark(s); inc(live);
      if live > most then most := live
    end
  end;
  writeln('NEW: ', news, ', GETMEM: ', gets, ', most live at once: ', most);
  for s := 1 to Slots do
    if ptr[s] <> nil then release(s);
  writeln('bad bytes: ', bad)
end.
