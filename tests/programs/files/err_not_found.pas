{ RESET of a typed file that does not exist. }
PROGRAM ErrNotFound;
VAR f: FILE OF INTEGER;
BEGIN
  ASSIGN(f, 'MISSING.DAT');
  WRITELN('before');
  RESET(f);
  WRITELN('not reached')
END.
