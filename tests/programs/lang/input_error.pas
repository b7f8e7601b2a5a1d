program InputError;
{ READ of an integer where the input holds no digits ends the program
  with run-time error 106 and its line on standard error. }
var a, b: integer;
begin
  read(a);
  writeln('read ', a);
  read(b);
  writeln('not reached ', b)
end.
