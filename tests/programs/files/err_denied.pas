{ RENAME onto a file that exists: DOS refuses it. }
PROGRAM ErrDenied;
VAR f, g: FILE;
BEGIN
  ASSIGN(f, 'A.DAT'); REWRITE(f); CLOSE(f);
  ASSIGN(g, 'B.DAT'); REWRITE(g); CLOSE(g);
  WRITELN('before');
  RENAME(f, 'B.DAT');
  WRITELN('not reached')
END.
