program DisposeTwice;
{ The second DISPOSE of the same pointer is error 204, with or without
  -C, and before it, DISPOSE of a neighbour leaves the other records
  alone. }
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
  writeln('not reached')
end.
