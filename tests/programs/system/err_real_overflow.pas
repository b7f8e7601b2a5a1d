{ READ of a real beyond the largest single (3.4028235E+38). }
program err_real_overflow;
var r: real;
begin
  read(r);
  writeln(r);
  read(r);
  writeln('after')
end.
