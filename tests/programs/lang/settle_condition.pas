program settle_condition;
{ A condition compared in memory while every value register holds an
  operand (a byte against a constant under -O2, a 4-byte variable under -O
  too): the operands beneath it are pushed and come back. }
var l0: boolean; c1: char; a: array[1..4] of integer; g, t, u: integer;
begin
  l0 := true; a[2] := 47; a[3] := 1; t := 5; u := 7;
  for c1 := 'A' to 'E' do begin
    g := t * 3 + t - u + ord((l0 xor (not l0)) and ((a[2] < a[3]) and ('C' > c1)));
    write(g, ' ');
    g := t * 3 + t - u + ord((l0 xor (not l0)) and ((a[3] < a[2]) and ('C' > c1)));
    write(g, ' ');
    l0 := (t * 3 + t < u) = ((a[3] < a[2]) = ('C' > c1));
    write(ord(l0), ' ');
    { a 4-byte variable compared in memory: -O too }
    g := t * 3 + t - u + ord((l0 xor (not l0)) and ((a[3] < a[2]) and (g = 13)));
    writeln(g)
  end
end.
