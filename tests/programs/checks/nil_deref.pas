program nil_deref;
{ A field reached through NIL. }
type node = ^cell; cell = record v: integer; next: node end;
var p: node;
begin
  new(p); p^.v := 1; p^.next := nil;
  writeln(p^.v);
  p := p^.next;
  p^.v := 2;
  writeln('not reached')
end.
