{ A linked list on the heap: records made with NEW and kept in sorted
  order as they are inserted, then walked, reversed in place and freed
  with DISPOSE. Shows a pointer type declared before its record, VAR
  parameters of pointer type, NIL, and a small random-number generator. }
program List;
type
  PNode = ^Node;
  Node = record
    value: integer;
    next: PNode
  end;
var
  head: PNode;
  seed, i: integer;

function Random(range: integer): integer;
begin
  { A linear congruential generator; its state is the global seed. }
  seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
  Random := (seed shr 16) mod range
end;

procedure Insert(var list: PNode; v: integer);
var node, cur: PNode; found: boolean;
begin
  new(node);
  node^.value := v;
  node^.next := nil;
  if list = nil then
    list := node
  else if v <= list^.value then
  begin
    node^.next := list;
    list := node
  end
  else
  begin
    { AND evaluates both sides, so the walk tests one thing at a time. }
    cur := list;
    found := false;
    while not found do
      if cur^.next = nil then found := true
      else if cur^.next^.value >= v then found := true
      else cur := cur^.next;
    node^.next := cur^.next;
    cur^.next := node
  end
end;

procedure Show(const caption: string; list: PNode);
begin
  write(caption, ':');
  while list <> nil do
  begin
    write(' ', list^.value);
    list := list^.next
  end;
  writeln
end;

procedure Reverse(var list: PNode);
var done, rest: PNode;
begin
  done := nil;
  while list <> nil do
  begin
    rest := list^.next;
    list^.next := done;
    done := list;
    list := rest
  end;
  list := done
end;

procedure Release(var list: PNode);
var rest: PNode;
begin
  while list <> nil do
  begin
    rest := list^.next;
    dispose(list);
    list := rest
  end
end;

begin
  head := nil;
  seed := 2024;
  for i := 1 to 12 do Insert(head, Random(100));
  Show('sorted  ', head);
  Reverse(head);
  Show('reversed', head);
  Release(head);
  writeln('released, list is empty: ', head = nil)
end.
