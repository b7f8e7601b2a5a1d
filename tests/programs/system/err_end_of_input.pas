{ READ of an integer after the last line of the input. }
program err_end_of_input;
var s: string; i: integer;
begin
  readln(s);
  writeln(s);
  read(i);
  writeln('after')
end.
