program stack_overflow;
{ Recursion without end: the routine's entry finds too little stack left. }
var depth: integer;
function down(n: integer): integer;
var pad: array [0..63] of integer;
begin
  pad[0] := n;
  depth := n;
  down := down(n + 1) + pad[0]
end;
begin
  depth := 0;
  writeln(down(1))
end.
