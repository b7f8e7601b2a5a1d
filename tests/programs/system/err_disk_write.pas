{ A write that DOS refuses: the file's handle was closed behind its back. }
program err_disk_write;
type regs = record ax, bx, cx, dx, di, si, ds, flags: integer end;
var f: text; r: regs; h: integer;
begin
  assign(f, 'DATA.TXT');
  rewrite(f);
  for h := 5 to 19 do begin r.ax := $3E00; r.bx := h; r.flags := $0202; intr($21, @r) end;
  writeln('before');
  writeln(f, 'data');
  writeln('after')
end.
