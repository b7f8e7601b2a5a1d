program settle_condition;
{ A condition compared in memory while every value register holds an
  operand: the operands beneath it are pushed and come back. }
var l0: boolean; c1: char; a: array[1..4] of integer; g, t, u: integer;
begin
  l0 := true; a[2] := 47; a[3] := 1; t := 5; u := 7;
  for c1 := 'A' to 'E' do begin
    g := t * 3 + t - u + ord((l0 xor (not l0)) and ((a[2] < a[3]) and ('C' > c1)));
    write(g, ' ');
    g := t * 3 + t - u + ord((l0 xor (not l0)) and ((a[3] < a[2]) and ('C' > c1)));
    write(g, ' ');
    l0 := (t * 3 + t < u) = ((a[3] < a[2]) = ('C' > c1));
    writeln(ord(l0))
  end
end.
