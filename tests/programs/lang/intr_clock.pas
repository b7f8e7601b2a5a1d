program IntrClock;
{ After INTR with FLAGS 0 the BIOS clock still ticks: interrupts are on
  again once the interrupt has returned (under DOSBox, with interrupts left
  off, the tick count stops). }
type
  PInt = ^integer;
  Registers = record ax, bx, cx, dx, di, si, ds, flags: integer end;
var
  r: Registers;
  ticks: PInt;
  start, i: integer;
begin
  r.ax := $3000; r.flags := 0;
  intr($21, @r);
  ticks := PInt($0040006C);
  start := ticks^;
  i := 0;
  { Each turn asks DOS again, so that the host's second passes within the
    runner's instruction budget however few instructions the loop takes. }
  while (ticks^ = start) and (i < 20000000) do begin
    i := i + 1; r.ax := $3000; r.flags := 0; intr($21, @r)
  end;
  if ticks^ <> start then writeln('clock runs') else writeln('clock stopped')
end.
