{ $I-: a failing file routine leaves its code to IORESULT, and file
  routines do nothing until it is read; under $I+ again, a code still
  waiting ends the program. }
PROGRAM IoResults;
VAR
  f, g: FILE OF INTEGER;
  u, never: FILE;
  t: TEXT;
  many: ARRAY [1..40] OF FILE;
  x, i, code: INTEGER;
  buf: ARRAY [0..19] OF CHAR;

PROCEDURE Show(CONST what: STRING);
BEGIN WRITELN(what, ': ', IORESULT) END;

BEGIN
  {$I-}
  ASSIGN(f, 'MISSING.DAT'); RESET(f); Show('reset missing');
  Show('read again');
  ASSIGN(f, 'NODIR\X.DAT'); REWRITE(f); Show('rewrite in missing dir');
  ASSIGN(t, 'MISSING.TXT'); RESET(t); Show('text reset missing');
  APPEND(t); Show('text append missing');
  { a waiting code: the next routines do nothing }
  ASSIGN(f, 'MISSING.DAT'); RESET(f);
  ASSIGN(g, 'NEW.DAT'); REWRITE(g); WRITE(g, x); CLOSE(g);
  Show('after a skipped rewrite');
  RESET(g); Show('reset of the file not made');
  RESET(never, 1); Show('never assigned');
  { read past the end, a short BLOCKREAD, closed files }
  ASSIGN(f, 'DATA.DAT'); REWRITE(f);
  FOR i := 1 TO 3 DO WRITE(f, i);
  SEEK(f, 2); READ(f, x); Show('read last'); WRITELN('x = ', x);
  READ(f, x); Show('read past the end');
  CLOSE(f); Show('close');
  CLOSE(f); Show('close again');
  x := FILEPOS(f); Show('filepos closed');
  ASSIGN(u, 'DATA.DAT'); RESET(u, 5);
  BLOCKREAD(u, buf, 3); Show('blockread past the end');
  SEEK(u, 0); BLOCKREAD(u, buf, 3, x); Show('blockread with count'); WRITELN('count ', x);
  CLOSE(u);
  { names }
  ASSIGN(u, 'NOFILE.DAT'); ERASE(u); Show('erase missing');
  RENAME(u, 'OTHER.DAT'); Show('rename missing');
  ASSIGN(g, 'COPY.DAT'); REWRITE(g); CLOSE(g);
  RENAME(g, 'MOVED.DAT'); Show('rename');
  RESET(g); WRITELN('size ', FILESIZE(g)); CLOSE(g); Show('reset renamed');
  ERASE(g); ERASE(f); Show('erase both');
  { handles run out }
  ASSIGN(g, 'H.DAT'); REWRITE(g); CLOSE(g);
  i := 0;
  REPEAT
    INC(i); ASSIGN(many[i], 'H.DAT'); RESET(many[i]); code := IORESULT
  UNTIL (code <> 0) OR (i = 40);
  WRITELN('open files: ', code);
  FOR x := 1 TO i - 1 DO CLOSE(many[x]);
  ERASE(g); Show('closed');
  { under $I+, the code that waits ends the program }
  ASSIGN(f, 'MISSING.DAT'); RESET(f);
  {$I+}
  WRITELN('before');
  CLOSE(f);
  WRITELN('not reached')
END.
