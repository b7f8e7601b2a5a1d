program HeapTrace;
{ Where the heap puts things: random NEW, DISPOSE, GETMEM and FREEMEM of
  sizes around every limit of the heap (the quick lists, the bins, the
  cut of a large chunk, the blocks of their own), printing a digest of
  every pointer given out, MEMAVAIL after every step and MAXAVAIL now and
  then, as segment and offset relative to the first pointer so that the
  figures do not depend on where DOS starts the heap.  Then releases that
  the heap must refuse: pointers into blocks, past their start, freed
  ones; without -C they change nothing, which the addresses given out
  after them show; with -C the first is error 204.
  Seed and Verbose are set by tools/heap-compare.sh, which runs this
  program with the library of another revision and compares every line. }
const
  Seed0 = 12345;
  Steps = 6000;
  Verbose = false;
  Slots = 300;
type
  R1 = record a: char end;           P1 = ^R1;
  R8 = record a, b: integer end;     P8 = ^R8;
  R64 = array [0..63] of char;       P64 = ^R64;
  R65 = array [0..64] of char;       P65 = ^R65;
  R252 = array [0..251] of char;     P252 = ^R252;
  R2000 = array [0..1999] of char;   P2000 = ^R2000;
  R16385 = array [0..16384] of char; P16385 = ^R16385;
var
  ptr: array [1..Slots] of pointer;
  size: array [1..Slots] of integer;
  kind: array [1..Slots] of integer;
  seed, op, s, n, k, hash, base, mem0, live: integer;
  q1: P1; q8: P8; q64: P64; q65: P65; q252: P252; q2000: P2000; q16385: P16385;
  p: pointer;

function rnd(n: integer): integer;
begin
  seed := seed * 134775813 + 1;
  rnd := (seed shr 8) mod n
end;

{ A pointer as segment (relative to the first one's) and offset. }
function rel(p: pointer): integer;
begin
  rel := ((integer(p) shr 16) - base) shl 16 + (integer(p) and $FFFF)
end;

procedure note(what: char; p: pointer; n: integer);
var m: integer;
begin
  m := memavail - mem0;
  hash := hash * 31 + rel(p) * 7 + n + m * 3;
  if Verbose then writeln(op, ' ', what, ' ', n, ' ', rel(p), ' ', m)
end;

procedure release(s: integer);
begin
  case kind[s] of
    1: begin q1 := P1(ptr[s]); dispose(q1) end;
    2: begin q8 := P8(ptr[s]); dispose(q8) end;
    3: begin q64 := P64(ptr[s]); dispose(q64) end;
    4: begin q65 := P65(ptr[s]); dispose(q65) end;
    5: begin q252 := P252(ptr[s]); dispose(q252) end;
    6: begin q2000 := P2000(ptr[s]); dispose(q2000) end;
    7: begin q16385 := P16385(ptr[s]); dispose(q16385) end;
    else freemem(ptr[s], size[s])
  end;
  note('-', ptr[s], size[s]);
  ptr[s] := nil; dec(live)
end;

procedure take(s: integer);
begin
  k := rnd(20);
  if k < 10 then begin
    kind[s] := k div 2 + 1;
    if rnd(40) = 0 then kind[s] := 6;
    if rnd(300) = 0 then kind[s] := 7;
    case kind[s] of
      1: begin new(q1); ptr[s] := q1; size[s] := 1 end;
      2: begin new(q8); ptr[s] := q8; size[s] := 8 end;
      3: begin new(q64); ptr[s] := q64; size[s] := 64 end;
      4: begin new(q65); ptr[s] := q65; size[s] := 65 end;
      5: begin new(q252); ptr[s] := q252; size[s] := 252 end;
      6: begin new(q2000); ptr[s] := q2000; size[s] := 2000 end;
      7: begin new(q16385); ptr[s] := q16385; size[s] := 16385 end
    end
  end else begin
    kind[s] := 8;
    if k < 16 then n := rnd(80)
    else if k < 19 then n := rnd(600)
    else if rnd(10) = 0 then n := 16380 + rnd(9)
    else n := rnd(5000);
    size[s] := n;
    getmem(ptr[s], n)
  end;
  note('+', ptr[s], size[s]);
  inc(live)
end;

begin
  seed := Seed0; hash := 0; live := 0;
  for s := 1 to Slots do ptr[s] := nil;
  getmem(p, 8); base := integer(p) shr 16; freemem(p, 8);
  mem0 := memavail;
  for op := 1 to Steps do begin
    { runs of takes and of releases, so that arenas fill and empty }
    if (op div 500) mod 2 = 0 then k := 6 else k := 4;
    s := rnd(Slots) + 1;
    if ptr[s] = nil then begin
      if rnd(10) < k then take(s)
    end else if rnd(10) >= k then release(s);
    if op mod 97 = 0 then begin
      n := maxavail;
      hash := hash * 31 + n;
      if Verbose then writeln(op, ' MAXAVAIL ', n)
    end;
    if op mod 500 = 0 then writeln(op, ': ', live, ' live, digest ', hash, ', MEMAVAIL ', memavail - mem0)
  end;
  { releases to refuse: inside a live block, before it, a freed one }
  for s := 1 to Slots do
    if ptr[s] <> nil then begin
      n := rnd(12) - 6;
      if (n <> 0) and (size[s] > 8) then begin
        p := pointer(integer(ptr[s]) + n);
        freemem(p, 4);
        note('?', p, n)
      end
    end;
  for s := 1 to Slots do
    if ptr[s] <> nil then begin
      p := ptr[s];
      release(s);
      if s mod 3 = 0 then begin freemem(p, 4); note('?', p, 0) end
    end;
  writeln('all freed, digest ', hash, ', MEMAVAIL ', memavail - mem0, ', MAXAVAIL ', maxavail > 0);
  getmem(p, 8);
  writeln('first again: ', rel(p))
end.
