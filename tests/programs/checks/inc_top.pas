program inc_top;
{ INC of a subrange variable up to its top passes; one step past fails. }
var d: 0..9; i: integer;
begin
  d := 0;
  for i := 1 to 9 do inc(d);
  writeln(d);
  inc(d);
  writeln('not reached ', d)
end.
