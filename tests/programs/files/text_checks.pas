{ TEXT files opened and closed under $I-, read and written as ever;
  ERASE and RENAME of TEXT files. }
PROGRAM TextChecks;
VAR t: TEXT; s: STRING;
BEGIN
  {$I-}
  ASSIGN(t, 'NOTES.TXT');
  REWRITE(t); WRITELN(t, 'first'); CLOSE(t);
  APPEND(t); WRITELN(t, 'second'); CLOSE(t);
  WRITELN('written: ', IORESULT);
  RENAME(t, 'MOVED.TXT');
  RESET(t);
  WHILE NOT EOF(t) DO BEGIN READLN(t, s); WRITELN('> ', s) END;
  CLOSE(t);
  WRITELN('read: ', IORESULT);
  ERASE(t);
  RESET(t);
  WRITELN('after ERASE: ', IORESULT);
  ASSIGN(t, 'NOTES.TXT'); RESET(t);
  WRITELN('old name: ', IORESULT);
  CLOSE(t);
  WRITELN('close of a file not open: ', IORESULT)
END.
