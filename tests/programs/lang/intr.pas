program IntrCall;
{ INTR with a register record: DOS function 40h writes bytes and returns
  their count in AX; function 4Ch called through INTR ends the program
  with its exit code. }
type
  Registers = record ax, bx, cx, dx, di, si, ds, flags: integer end;
var
  r: Registers;
  msg: string;
begin
  msg := 'via intr';
  msg[8] := #13; msg[9] := #10;
  r.ax := $4000; r.bx := 1; r.cx := 10;
  r.dx := integer(@msg) and $FFFF;
  r.ds := integer(@msg) shr 16;
  r.flags := 0;
  intr($21, @r);
  writeln('written ', r.ax and $FFFF, ' ', r.bx, ' ', r.cx);
  r.ax := $4C05;
  intr($21, @r);
  writeln('not reached')
end.
