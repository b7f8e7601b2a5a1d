{ A full disk (the runner gives 1 MB): BLOCKWRITE with a count reports
  the short write, without one it is error 101, left to IORESULT under
  $I- and the end of the program under $I+. }
PROGRAM FullDisk;
TYPE Block = ARRAY [0..32767] OF CHAR;
VAR
  f: FILE;
  t: FILE OF Block;
  b: Block;
  i, n, code: INTEGER;
BEGIN
  FILLCHAR(b, SIZEOF(b), 'x');
  ASSIGN(f, 'FULL.DAT');
  REWRITE(f, 1024);
  i := 0;
  REPEAT BLOCKWRITE(f, b, 32, n); INC(i) UNTIL n < 32;
  WRITELN('short write after ', i - 1, ' blocks: ', n < 32, ', ', FILESIZE(f) < 1024);
  {$I-}
  BLOCKWRITE(f, b, 32);
  code := IORESULT;
  WRITELN('without a count: ', code);
  {$I+}
  CLOSE(f);
  ERASE(f);
  WRITELN('erased: room again');
  ASSIGN(t, 'FULL.DAT');
  REWRITE(t);
  FOR i := 1 TO 100 DO WRITE(t, b);
  WRITELN('not reached')
END.
