{ A read-only file is opened by RESET for reading only: BLOCKWRITE to it. }
PROGRAM ErrNotOutput;
TYPE Regs = RECORD ax, bx, cx, dx, di, si, ds, flags: INTEGER END;
VAR f: FILE; r: Regs; name: STRING; c: CHAR;
BEGIN
  name := 'RO.DAT';
  ASSIGN(f, name); REWRITE(f, 1); c := 'x'; BLOCKWRITE(f, c, 1); CLOSE(f);
  r.ax := $4301; r.cx := 1; r.flags := 0;
  r.dx := INTEGER(@name) AND $FFFF; r.ds := INTEGER(@name) SHR 16;
  INTR($21, @r);
  RESET(f, 1);
  BLOCKREAD(f, c, 1);
  WRITELN('read ', c);
  BLOCKWRITE(f, c, 1);
  WRITELN('not reached')
END.
