program dec_bottom;
{ DEC of a subrange variable that does not start at 0, in a routine. }
type level = -3..5;
procedure down(var l: level);
begin
  dec(l)
end;
var l: level;
begin
  l := 5;
  while l > -3 do down(l);
  writeln(l);
  down(l);
  writeln('not reached ', l)
end.
