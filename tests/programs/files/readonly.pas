{ $I- with a read-only file: no REWRITE, RESET opens it for reading
  only, no writing, no ERASE; and a RENAME onto a file that exists. }
PROGRAM ReadOnlyFile;
TYPE Regs = RECORD ax, bx, cx, dx, di, si, ds, flags: INTEGER END;
VAR f, g: FILE OF INTEGER; x, i: INTEGER;

PROCEDURE Show(CONST what: STRING);
BEGIN WRITELN(what, ': ', IORESULT) END;

{ DOS's read-only attribute of NAME on or off. }
PROCEDURE ReadOnly(CONST name: STRING; on: BOOLEAN);
VAR r: Regs;
BEGIN
  r.ax := $4301; r.cx := 0; IF on THEN r.cx := 1;
  r.dx := INTEGER(@name) AND $FFFF; r.ds := INTEGER(@name) SHR 16; r.flags := 0;
  INTR($21, @r)
END;

BEGIN
  {$I-}
  ASSIGN(f, 'DATA.DAT'); REWRITE(f);
  FOR i := 1 TO 3 DO WRITE(f, i);
  CLOSE(f);
  { a read-only file: no REWRITE, RESET reads it, no writing, no ERASE }
  ReadOnly('DATA.DAT', TRUE);
  REWRITE(f); Show('rewrite read-only');
  RESET(f); Show('reset read-only');
  READ(f, x); Show('read read-only'); WRITELN('x = ', x);
  WRITE(f, x); Show('write read-only');
  TRUNCATE(f); Show('truncate read-only');
  CLOSE(f);
  ERASE(f); Show('erase read-only');
  ReadOnly('DATA.DAT', FALSE);
  ASSIGN(g, 'COPY.DAT'); REWRITE(g); CLOSE(g);
  RENAME(g, 'DATA.DAT'); Show('rename onto a file');
  ERASE(g); ERASE(f); Show('erase both')
END.
