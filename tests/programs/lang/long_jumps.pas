program LongJumps;
{ Jumps across more than 32 KB of code: the loop's exit and backward
  jumps and a CASE branch's skip jump pass over a branch of about 37 KB,
  so their 16-bit displacements wrap modulo 65536. }
var
  x, i, k: integer;
begin
  x := 0; i := 1; k := 0;
  while k < 3 do
  begin
    k := k + 1;
    case k of
      1: begin
        {$I long_body.inc}
        {$I long_body.inc}
        {$I long_body.inc}
        {$I long_body.inc}
        {$I long_body.inc}
      end;
      2: x := x + 1000
    else
      x := x + 100000
    end
  end;
  writeln('long ', x, ' ', k)
end.
