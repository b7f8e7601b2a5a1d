{ READ of a typed file at its end. }
PROGRAM ErrRead;
VAR f: FILE OF SMALLINT; w: SMALLINT;
BEGIN
  ASSIGN(f, 'DATA.DAT'); REWRITE(f);
  w := 7; WRITE(f, w);
  SEEK(f, 0); READ(f, w);
  WRITELN('read ', w);
  READ(f, w);
  WRITELN('not reached')
END.
