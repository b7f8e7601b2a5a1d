program list;
{ A linked list of 2000 nodes, summed and reversed twenty times. }
type
  pnode = ^node;
  node = record value: integer; next: pnode end;
var
  head, p, q, r: pnode;
  i, rep, sum: integer;
begin
  head := nil;
  for i := 1 to 2000 do begin new(p); p^.value := i; p^.next := head; head := p end;
  sum := 0;
  for rep := 1 to 20 do begin
    p := head;
    while p <> nil do begin sum := sum + p^.value; p := p^.next end;
    q := nil; p := head;
    while p <> nil do begin r := p^.next; p^.next := q; q := p; p := r end;
    head := q
  end;
  writeln(sum, ' ', head^.value)
end.
