program BigData;
{ Large objects: a global array of 40000 bytes reaching data offsets
  above 32767, a local array of 20000 bytes, a heap array copied whole,
  and recursion 1000 calls deep. }
type
  Block = array [0..9999] of integer;
  PBlock = ^Block;
var
  first: integer;
  data: Block;
  last: integer;
  heap: PBlock;
  i, sum: integer;

procedure LocalBlock;
var
  guard: integer;
  loc: array [0..4999] of integer;
  k, t: integer;
begin
  guard := 12345;
  for k := 0 to 4999 do loc[k] := k;
  t := 0;
  for k := 0 to 4999 do t := t + loc[k];
  writeln('local ', t, ' ', loc[4999], ' ', guard)
end;

function Depth(n: integer): integer;
begin
  if n = 0 then Depth := 0 else Depth := Depth(n - 1) + 1
end;

begin
  first := -1; last := -2;
  for i := 0 to 9999 do data[i] := i * 3;
  sum := 0;
  for i := 0 to 9999 do sum := sum + data[i];
  writeln('global ', sum, ' ', data[9999], ' ', data[5000], ' ', first, ' ', last);
  LocalBlock;
  new(heap);
  heap^ := data;
  data[9999] := 0;
  writeln('heap ', heap^[9999], ' ', heap^[1], ' ', data[9999], ' ', last);
  data := heap^;
  writeln('back ', data[9999], ' ', last);
  writeln('depth ', Depth(1000))
end.
