program range_downto;
{ A DOWNTO loop over a subrange counter: a final value at the bottom passes,
  one below it fails when the loop runs; a step of the counter in the body
  is checked as well. }
var i: 1..5; n: integer;
begin
  n := 1;
  for i := 5 downto n do write(i);
  writeln;
  for i := 2 downto n do begin write(i); dec(i) end;
  writeln;
  n := 0;
  for i := 5 downto n do write(i)
end.
