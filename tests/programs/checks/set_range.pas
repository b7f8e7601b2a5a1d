program set_range;
{ A computed set element outside 0..255 (an INTEGER element's set). }
var d: set of 0..9; i: integer;
begin
  i := 255;
  d := [i - 250];
  writeln(5 in d);
  i := 256;
  d := [i];
  writeln('not reached ', 0 in d)
end.
