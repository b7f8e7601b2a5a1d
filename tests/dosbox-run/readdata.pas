PROGRAM ReadData;
VAR f: TEXT; s: STRING;
BEGIN
  ASSIGN(f, 'NOTES.TXT'); RESET(f); READLN(f, s); WRITELN('file: ', s); CLOSE(f);
  ASSIGN(f, 'LEVELS\ONE.LVL'); RESET(f); READLN(f, s); WRITELN('dir: ', s); CLOSE(f)
END.
