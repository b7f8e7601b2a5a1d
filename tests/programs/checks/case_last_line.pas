program case_last_line;
{ A CASE without ELSE whose selector matches no label, on the last line. }
var i: integer;
begin
  for i := 1 to 2 do case i of 1: writeln('one'); 2: writeln('two') end;
  i := 3; case i of 1, 2: writeln('not reached') end end.