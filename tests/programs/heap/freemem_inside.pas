program FreememInside;
{ FREEMEM of an address inside a block that GETMEM gave is error 204 with
  -C, and does nothing without it; FREEMEM of NIL does nothing, as in
  Free Pascal. }
var
  p, q: pointer;
begin
  getmem(p, 100);
  q := nil;
  freemem(q, 10);
  writeln('NIL freed');
  q := pointer(integer(p) + 8);
  freemem(q, 92);
  writeln('ignored');
  freemem(p, 100);
  writeln('freed')
end.
