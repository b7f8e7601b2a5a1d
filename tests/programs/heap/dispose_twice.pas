program DisposeTwice;
{ The second DISPOSE of the same pointer is error 204 with -C; without it
  the release does nothing, and the records around it are left alone. }
type
  R8 = record a, b: integer end;
  P8 = ^R8;
var
  p, q, r: P8;
begin
  new(p); new(q); new(r);
  q^.a := 1; q^.b := 2;
  dispose(p); dispose(r);
  writeln('q intact: ', (q^.a = 1) and (q^.b = 2));
  dispose(p);
  writeln('second release ignored, q intact: ', (q^.a = 1) and (q^.b = 2));
  new(p); p^.a := 3;
  writeln('heap goes on: ', p^.a + q^.a)
end.
