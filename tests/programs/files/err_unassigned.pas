{ A file variable that no ASSIGN has set. }
PROGRAM ErrUnassigned;
VAR f: FILE;
BEGIN
  WRITELN('before');
  RESET(f, 1);
  WRITELN('not reached')
END.
