program IntrResults;
{ What INTR writes back: the low words of the registers with the high
  halves zero, the flags the interrupt returned, and the results reach the
  record even when the interrupt returns another segment in ES (21h/2Fh
  gives the DTA, 21h/35h a vector). The DS field is loaded, not written. }
type
  Registers = record ax, bx, cx, dx, di, si, ds, flags: integer end;
var
  r: Registers;
  p: ^Registers;

procedure Fill(var q: Registers);
begin
  q.ax := -1; q.bx := -1; q.cx := -1; q.dx := -1;
  q.di := -1; q.si := -1; q.ds := -1; q.flags := 0
end;

procedure Show(const q: Registers);
begin
  writeln(q.ax shr 16, ' ', q.bx shr 16, ' ', q.cx shr 16, ' ', q.dx shr 16, ' ',
          q.di shr 16, ' ', q.si shr 16, ' ', q.flags shr 16)
end;

begin
  Fill(r);
  r.ax := $2F00;
  r.ds := integer(@r) shr 16;
  intr($21, @r);
  writeln('dta: ax ', r.ax);
  Show(r);
  { The carry flag comes back in FLAGS: 3Eh on a handle that is not open. }
  Fill(r);
  r.ax := $3E00; r.bx := 99; r.ds := integer(@r) shr 16;
  intr($21, @r);
  writeln('close 99: carry ', r.flags and 1, ', error ', r.ax);
  Show(r);
  { A record on the heap, in a segment of its own. }
  new(p);
  Fill(p^);
  p^.ax := $3523; p^.ds := integer(p) shr 16;
  intr($21, @p^);
  writeln('vector 23h: ax ', p^.ax, ', ds kept ', p^.ds = integer(p) shr 16);
  Show(p^)
end.
