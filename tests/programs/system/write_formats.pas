{ Every WRITE format: integers, booleans, characters, strings, pointers,
  reals (fixed and scientific notation, their boundaries, NaN, infinities). }
program write_formats;
type
  bytes5 = array [1..5] of char;
  pair = record a, b: bytes5 end;
var
  p: pair; s: string; r: real; bits: ^integer;

procedure realbits(x: integer);
begin
  bits := @r; bits^ := x; write(r, ' ')
end;

begin
  writeln(0, ' ', 7, ' ', -7, ' ', 2147483647, ' ', -2147483647 - 1, ' ', 1000000000);
  writeln(true, ' ', false, ' ', boolean(2), ' ', 1 = 1, ' ', 1 > 2);
  writeln('x', #65, chr(97), '''');
  { A full array has no zero byte: writing stops at its end, not in b. }
  p.a[1] := 'h'; p.a[2] := 'e'; p.a[3] := 'l'; p.a[4] := 'l'; p.a[5] := 'o';
  p.b[1] := '!'; p.b[2] := #0;
  writeln(p.a, '|', p.b, '|');
  s := 'stops at the zero'; s[8] := #0;
  writeln(s, '|', '', '|');
  writeln(nil, ' ', pointer($12345678), ' ', pointer($ABCDEF01), ' ', pointer(-1));
  writeln(1.5, ' ', 100.0, ' ', 0.5, ' ', 0.25, ' ', 1234567.0, ' ', 2.0E7, ' ', 1.5E-6);
  { 1E-5, 1E-6, 1E7 and the singles next to them, as bit patterns }
  realbits($3727C5AC); realbits($3727C5AB); realbits($358637BD); realbits($358637BE); writeln;
  realbits($4B189680); realbits($4B18967F); realbits($4B189681); writeln;
  { 0, -0, smallest and largest subnormal, smallest normal, largest, 1, -2.5 }
  realbits(0); realbits($80000000); realbits(1); realbits($007FFFFF); realbits($00800000);
  realbits($7F7FFFFF); realbits($3F800000); realbits($C0200000); writeln;
  { infinities and NaNs of both signs }
  realbits($7F800000); realbits($FF800000); realbits($7FC00000); realbits($FFFFFFFF); writeln
end.
