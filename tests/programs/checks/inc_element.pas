program inc_element;
{ INC of an array element and of a record field of subrange type. }
type small = 1..3;
  pair = record a: integer; s: small end;
var v: array [1..4] of small; p: pair; i: integer;
begin
  for i := 1 to 4 do v[i] := 1;
  p.s := 2;
  inc(p.s);
  inc(v[2]); inc(v[2]);
  writeln(v[1], v[2], v[3], p.s);
  i := 2;
  inc(v[i])
end.
