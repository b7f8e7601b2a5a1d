program div_overflow;
{ A quotient that does not fit: the processor's divide error, caught by the
  program's INT 0 handler. }
var i, j: integer;
procedure divide;
begin
  i := i div j
end;
begin
  i := -2147483647 - 1; j := 2;
  divide;
  writeln(i);
  i := -2147483647 - 1; j := -1;
  divide;
  writeln('not reached')
end.
