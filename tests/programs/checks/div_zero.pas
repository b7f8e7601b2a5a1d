program div_zero;
{ DIV and MOD by a variable that is 0. }
var i, j: integer;
begin
  i := 7; j := 2;
  writeln(i div j, ' ', i mod j, ' ', i div 1);
  j := 0;
  writeln(i mod j)
end.
