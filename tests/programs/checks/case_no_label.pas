program case_no_label;
{ A CASE without ELSE whose selector matches no label does nothing, also
  with -C, and also on the program's last line. }
var i: integer;
begin
  for i := 1 to 3 do case i of 1: writeln('one'); 2: writeln('two') end;
  i := 3; case i of 1, 2: writeln('not reached') end; writeln('after') end.
