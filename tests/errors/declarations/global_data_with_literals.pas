program global;
var big: array [0..65534] of char;
begin
  writeln('x')
end.
