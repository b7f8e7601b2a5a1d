{ READ of an integer where the input has none. }
program err_bad_integer;
var a, b: integer;
begin
  read(a);
  writeln(a);
  read(b);
  writeln('after')
end.
