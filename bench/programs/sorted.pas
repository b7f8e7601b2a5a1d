program sorted;
{ A sorted linked list: 600 pseudo-random numbers inserted in order, the
  search for each place under a compound condition; then summed. }
type
  pnode = ^node;
  node = record value: integer; next: pnode end;
var
  head, p, prev, n: pnode;
  i, v, seed, sum, count: integer;
begin
  head := nil; seed := 99;
  for i := 1 to 600 do begin
    seed := (seed * 1103 + 12345) mod 65536;
    v := seed mod 10000;
    prev := nil; p := head;
    while (p <> nil) and (p^.value < v) do begin prev := p; p := p^.next end;
    new(n); n^.value := v; n^.next := p;
    if prev = nil then head := n else prev^.next := n
  end;
  sum := 0; count := 0; p := head;
  while p <> nil do begin
    count := count + 1; sum := (sum * 3 + p^.value) mod 1000003; p := p^.next
  end;
  writeln(count, ' ', head^.value, ' ', sum)
end.
