program read_range;
{ READ into a subrange variable: a number in range passes, one outside it
  fails once the system unit has stored it. }
var m: 1..12; n: integer;
begin
  read(n, m);
  writeln(n, ' ', m);
  readln(m, n);
  writeln('not reached ', m, ' ', n)
end.
