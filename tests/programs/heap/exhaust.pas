program HeapExhaust;
{ NEW of 8-byte records once nothing is left: error 203, after all of
  what MAXAVAIL promised was taken. }
type
  R8 = record a, b: integer end;
  P8 = ^R8;
var
  p: pointer;
  q: P8;
  n: integer;
begin
  n := 0;
  while (maxavail > 0) and (n < 200) do begin getmem(p, maxavail); inc(n) end;
  writeln('all taken: ', maxavail = 0);
  new(q);
  writeln('not reached')
end.
