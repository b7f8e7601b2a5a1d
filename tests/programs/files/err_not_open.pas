{ SEEK in a closed file. }
PROGRAM ErrNotOpen;
VAR f: FILE OF CHAR;
BEGIN
  ASSIGN(f, 'DATA.DAT'); REWRITE(f); CLOSE(f);
  WRITELN('closed');
  SEEK(f, 0);
  WRITELN('not reached')
END.
