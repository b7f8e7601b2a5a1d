{ REWRITE of an untyped file in a directory that does not exist. }
PROGRAM ErrPath;
VAR f: FILE;
BEGIN
  ASSIGN(f, 'NODIR\NEW.DAT');
  WRITELN('before');
  REWRITE(f);
  WRITELN('not reached')
END.
