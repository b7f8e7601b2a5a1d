program pointer_reuse;
{ A pointer's ES:BX kept from one statement to the next, and everything
  that must make the next statement load the pointer again. }
type
  pnode = ^node;
  node = record value: integer; r: real; next: pnode end;
  ppnode = ^pnode;
var
  a, b, c, p, q, t: pnode;
  pp: ppnode;
  x, y, i, sum: integer;
  flag: boolean;

procedure Advance;
begin
  p := p^.next
end;

function Bump: integer;
begin
  p := b;
  Bump := 100
end;

procedure ThroughVar(var t: pnode);
begin
  sum := p^.value;
  t := t^.next;
  sum := sum * 10 + p^.value
end;

procedure Locals;
var l, m: pnode; s: integer;
begin
  l := a; m := c;
  s := l^.value;
  s := s * 10 + l^.next^.value;
  l := m;
  s := s * 10 + l^.value;
  writeln('locals ', s)
end;

procedure LocalVar(var t: pnode);
var k: integer;
begin
  k := t^.value;
  t := t^.next;
  k := k * 10 + t^.value;
  writeln('var param ', k)
end;

begin
  new(a); new(b); new(c);
  a^.value := 1; a^.r := 1.5; a^.next := b;
  b^.value := 2; b^.r := 2.5; b^.next := c;
  c^.value := 3; c^.r := 3.5; c^.next := nil;

  { a straight line: the reuse itself }
  p := a;
  x := p^.value;
  y := p^.next^.value;
  sum := p^.value + y;
  writeln('line ', x, ' ', y, ' ', sum);

  { the variable stored between }
  x := p^.value;
  p := c;
  y := p^.value;
  writeln('store ', x, ' ', y);

  { the variable changed through a pointer to it }
  p := a; pp := @p;
  x := p^.value;
  pp^ := b;
  y := p^.value;
  writeln('alias ', x, ' ', y);

  { a store through another pointer, to the variable's cell }
  p := a;
  x := p^.value;
  pp^ := c;
  y := p^.value;
  writeln('alias again ', x, ' ', y);

  { a call between }
  p := a;
  x := p^.value;
  Advance;
  y := p^.value;
  writeln('call ', x, ' ', y);

  { a call inside the next statement }
  p := a;
  x := p^.value;
  y := Bump + p^.value;
  writeln('call in expression ', x, ' ', y);

  { a VAR parameter that is the variable }
  p := a;
  ThroughVar(p);
  writeln('var ', sum, ' ', p^.value);
  q := a;
  LocalVar(q);
  writeln('var after ', q^.value);
  Locals;

  { IF and ELSE join }
  for i := 1 to 2 do begin
    p := a;
    x := p^.value;
    if i = 1 then p := c else x := x + p^.value;
    y := p^.value;
    writeln('if ', i, ' ', x, ' ', y)
  end;
  p := a;
  flag := false;
  x := p^.value;
  if flag then x := 0;
  y := p^.value;
  writeln('if no else ', x, ' ', y);
  p := a;
  x := p^.value;
  if x = 1 then begin y := p^.value; p := b end else y := 0;
  if x = 1 then x := p^.value else p := c;
  writeln('if body ', x, ' ', y, ' ', p^.value);

  { WITH }
  p := a;
  with p^ do begin value := value + 10; p := next end;
  x := p^.value;
  with p^ do y := value;
  writeln('with ', x, ' ', y, ' ', a^.value);
  a^.value := 1;

  { a record stored through the pointer }
  p := a;
  p^.next^.value := p^.value + 20;
  x := p^.next^.value;
  p^.next^.value := 2;
  writeln('deep ', x);

  { reals }
  p := b;
  p^.r := p^.r * 2.0;
  x := trunc(p^.r);
  writeln('real ', x);

  { loops: the sum, the reversal, then back }
  for i := 1 to 3 do begin
    sum := 0;
    p := a;
    while p <> nil do begin sum := sum + p^.value; p := p^.next end;
    q := nil; p := a;
    while p <> nil do begin t := p^.next; p^.next := q; q := p; p := t end;
    a := q;
    write(sum, ':', a^.value, ' ')
  end;
  writeln;

  { a node that points to itself }
  p := a;
  p^.next := p;
  p := p^.next;
  x := p^.value;
  writeln('self ', x);

  { REPEAT with the pointer in its test }
  p := a; a^.next := b; b^.next := c; c^.next := nil; i := 0;
  repeat i := i + p^.value; p := p^.next until p = nil;
  writeln('repeat ', i)
end.
