program global;
var big: array [0..65535] of char;
begin
  writeln('x')
end.
