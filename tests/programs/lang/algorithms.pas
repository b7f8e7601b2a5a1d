program Algorithms;
{ Recursion combined with FOR loops, arrays and nested routines: eight
  queens, a quicksort whose nested routines work on the outer routine's
  VAR array, permutations in lexical order, and Euclid's algorithm. }
type
  Vec = array [1..12] of integer;
var
  solutions, count, i: integer;
  col: array [1..8] of integer;
  used: array [1..8] of boolean;
  data: Vec;
  perm: array [1..4] of char;
  taken: array [1..4] of boolean;

function Safe(row, c: integer): boolean;
var r: integer; ok: boolean;
begin
  ok := true;
  for r := 1 to row - 1 do
    if (col[r] = c) or (abs(col[r] - c) = row - r) then ok := false;
  Safe := ok
end;

procedure Place(row: integer);
var c: integer;
begin
  if row > 8 then solutions := solutions + 1
  else
    for c := 1 to 8 do
      if not used[c] then
        if Safe(row, c) then
        begin
          col[row] := c;
          used[c] := true;
          Place(row + 1);
          used[c] := false
        end
end;

procedure Sort(var a: Vec; n: integer);
  procedure Swap(i, j: integer);
  var t: integer;
  begin
    t := a[i]; a[i] := a[j]; a[j] := t
  end;
  procedure Quick(lo, hi: integer);
  var pivot, i, j: integer;
  begin
    if lo < hi then
    begin
      pivot := a[(lo + hi) div 2];
      i := lo; j := hi;
      repeat
        while a[i] < pivot do i := i + 1;
        while a[j] > pivot do j := j - 1;
        if i <= j then
        begin
          Swap(i, j);
          i := i + 1; j := j - 1
        end
      until i > j;
      Quick(lo, j);
      Quick(i, hi)
    end
  end;
begin
  Quick(1, n)
end;

procedure Permute(k: integer);
var i: integer;
  procedure Emit;
  var j: integer;
  begin
    count := count + 1;
    if (count <= 3) or (count = 24) then
    begin
      write(' ');
      for j := 1 to 4 do write(perm[j])
    end
  end;
begin
  if k > 4 then Emit
  else
    for i := 1 to 4 do
      if not taken[i] then
      begin
        taken[i] := true;
        perm[k] := chr(ord('a') + i - 1);
        Permute(k + 1);
        taken[i] := false
      end
end;

function Gcd(a, b: integer): integer;
begin
  if b = 0 then Gcd := a else Gcd := Gcd(b, a mod b)
end;

begin
  solutions := 0;
  for i := 1 to 8 do used[i] := false;
  Place(1);
  writeln('queens ', solutions);

  for i := 1 to 12 do data[i] := (i * 37) mod 23 - 11;
  Sort(data, 12);
  write('sort');
  for i := 1 to 12 do write(' ', data[i]);
  writeln;

  count := 0;
  for i := 1 to 4 do taken[i] := false;
  write('permute');
  Permute(1);
  writeln(' ', count);

  writeln('gcd ', Gcd(1071, 462), ' ', Gcd(17, 5), ' ', Gcd(0, 9), ' ', Gcd(2147483646, 1073741823))
end.
