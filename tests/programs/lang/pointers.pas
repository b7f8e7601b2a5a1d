program Pointers;
{ Typed pointers: NEW and DISPOSE of records, a linked list (build,
  walk, reverse, sorted insert, free), comparison with NIL and between
  pointers, @ of variables, elements and fields, pointers to pointers,
  the untyped POINTER, and a large array on the heap. }
type
  PNode = ^Node;
  Node = record value: integer; next: PNode end;
  PInt = ^integer;
  PPInt = ^PInt;
  Big = array [1..1000] of integer;
  PBig = ^Big;
  Pt = record x, y: integer end;
  Bytes17 = array [1..17] of char;
  Bytes16 = array [1..16] of char;
  PB17 = ^Bytes17;
  PB16 = ^Bytes16;
  PChar = ^char;
  PReal = ^real;
  PShort = ^shortint;
  PPt = ^Pt;
var
  head, p, q, prev: PNode;
  i, x, y, sum: integer;
  arr: array [1..5] of integer;
  pnt: Pt;
  ip: PInt;
  pp: PPInt;
  up: pointer;
  blk: PBig;
  rp: PPt;
  b17: array [1..4] of PB17;
  b16: array [1..4] of PB16;
  pc: PChar;
  pr: PReal;
  ps: PShort;
  j, bad: integer;

procedure Push(var list: PNode; v: integer);
var n: PNode;
begin
  new(n);
  n^.value := v;
  n^.next := list;
  list := n
end;

procedure Insert(var list: PNode; v: integer);
{ AND and OR evaluate both operands, so no test reads through NIL. }
var n, cur: PNode; front, done: boolean;
begin
  new(n);
  n^.value := v;
  front := list = nil;
  if not front then front := list^.value >= v;
  if front then
  begin
    n^.next := list;
    list := n
  end
  else
  begin
    cur := list;
    done := false;
    while not done do
      if cur^.next = nil then done := true
      else if cur^.next^.value >= v then done := true
      else cur := cur^.next;
    n^.next := cur^.next;
    cur^.next := n
  end
end;

procedure Print(const caption: string; list: PNode);
begin
  write(caption);
  while list <> nil do
  begin
    write(' ', list^.value);
    list := list^.next
  end;
  writeln
end;

function Count(list: PNode): integer;
begin
  if list = nil then Count := 0 else Count := 1 + Count(list^.next)
end;

procedure Free(var list: PNode);
var n: PNode;
begin
  while list <> nil do
  begin
    n := list^.next;
    dispose(list);
    list := n
  end
end;

begin
  head := nil;
  writeln('nil ', head = nil, ' ', head <> nil, ' ', Count(head));
  for i := 1 to 5 do Push(head, i);
  Print('list', head);
  sum := 0; p := head;
  while p <> nil do begin sum := sum + p^.value; p := p^.next end;
  writeln('walk ', sum, ' ', Count(head), ' ', head^.next^.next^.value);

  prev := nil;
  while head <> nil do
  begin
    q := head^.next;
    head^.next := prev;
    prev := head;
    head := q
  end;
  head := prev;
  Print('reversed', head);
  Free(head);
  writeln('freed ', head = nil);

  Insert(head, 5); Insert(head, 1); Insert(head, 9); Insert(head, 3);
  Insert(head, 7); Insert(head, 0); Insert(head, 10);
  Print('sorted', head);

  p := head; q := head;
  write('compare ', p = q, ' ', p <> q);
  q := q^.next;
  writeln(' ', p = q, ' ', p <> q, ' ', q = head^.next, ' ', p^.next = q);
  Free(head);

  x := 1; y := 2;
  ip := @x;
  ip^ := 42;
  write('address ', x);
  ip := @arr[3];
  arr[3] := 0;
  ip^ := 7;
  write(' ', arr[3]);
  ip := @pnt.y;
  ip^ := -5;
  write(' ', pnt.y);
  ip := @x;
  pp := @ip;
  pp^^ := 9;
  write(' ', x);
  pp^ := @y;
  ip^ := ip^ + 1;
  write(' ', y, ' ', ip = @y, ' ', @x = @y);
  up := @x;
  ip := up;
  ip^ := 100;
  up := nil;
  writeln(' ', x, ' ', up = nil);

  new(rp);
  rp^.x := 3; rp^.y := 4;
  ip := @rp^.y;
  ip^ := ip^ * 10;
  pnt := rp^;
  dispose(rp);
  writeln('field ', pnt.x, ' ', pnt.y);

  new(blk);
  for i := 1 to 1000 do blk^[i] := i;
  sum := 0;
  for i := 1 to 1000 do sum := sum + blk^[i];
  writeln('heap-array ', sum, ' ', blk^[1000], ' ', sizeof(blk^));
  dispose(blk);

  for i := 1 to 4 do
  begin
    new(b17[i]); new(b16[i]);
    for j := 1 to 17 do b17[i]^[j] := chr(i * 20 + j);
    for j := 1 to 16 do b16[i]^[j] := chr(i * 30 + j)
  end;
  bad := 0;
  for i := 1 to 4 do
  begin
    for j := 1 to 17 do if b17[i]^[j] <> chr(i * 20 + j) then bad := bad + 1;
    for j := 1 to 16 do if b16[i]^[j] <> chr(i * 30 + j) then bad := bad + 1;
    dispose(b17[i]); dispose(b16[i])
  end;
  new(pc); new(pr); new(ps);
  pc^ := #233; pr^ := 2.5; ps^ := -7;
  pr^ := pr^ * ps^;
  inc(ps^);
  writeln('blocks ', bad, ' ', ord(pc^), ' ', pc^ > 'z', ' ', round(pr^ * 10), ' ', ps^);
  dispose(pc); dispose(pr); dispose(ps);

  sum := 0;
  for i := 1 to 200 do Push(head, i);
  p := head;
  while p <> nil do begin sum := sum + p^.value; p := p^.next end;
  writeln('many ', Count(head), ' ', sum);
  Free(head)
end.
