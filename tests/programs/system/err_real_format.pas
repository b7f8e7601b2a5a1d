{ READ of a real whose exponent has no digits: E and its sign are taken,
  and the text is no number. }
program err_real_format;
var r: real;
begin
  read(r);
  writeln(r);
  read(r);
  writeln('after')
end.
