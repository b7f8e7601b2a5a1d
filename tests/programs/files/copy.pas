{ A copy tool: 100 KB of every byte value written with BLOCKWRITE, copied
  through a 4 KB buffer with BLOCKREAD and its count, and compared. }
PROGRAM Copy;
VAR
  f, g: FILE;
  buf, other: ARRAY [0..4095] OF CHAR;
  pattern: ARRAY [0..255] OF CHAR;
  i, n, m, total, blocks, diffs: INTEGER;
BEGIN
  FOR i := 0 TO 255 DO pattern[i] := CHR(i);
  ASSIGN(f, 'SRC.BIN'); REWRITE(f, 1);
  FOR i := 1 TO 400 DO BLOCKWRITE(f, pattern, 256);
  WRITELN('written ', FILESIZE(f), ' at ', FILEPOS(f));
  CLOSE(f);
  RESET(f, 1);
  ASSIGN(g, 'DST.BIN'); REWRITE(g, 1);
  total := 0; blocks := 0;
  REPEAT
    BLOCKREAD(f, buf, SIZEOF(buf), n);
    BLOCKWRITE(g, buf, n, m);
    IF m <> n THEN WRITELN('short write');
    total := total + n; INC(blocks)
  UNTIL n < SIZEOF(buf);
  CLOSE(f); CLOSE(g);
  WRITELN('copied ', total, ' bytes in ', blocks, ' reads');
  { compared in records of 4 KB }
  RESET(f, 4096); RESET(g, 4096);
  WRITELN('records ', FILESIZE(f), ' ', FILESIZE(g));
  diffs := 0;
  WHILE NOT EOF(f) DO BEGIN
    BLOCKREAD(f, buf, 1, n); BLOCKREAD(g, other, 1, m);
    IF n <> m THEN INC(diffs);
    FOR i := 0 TO 4095 DO
      IF (buf[i] <> other[i]) OR (buf[i] <> CHR(i AND 255)) THEN INC(diffs)
  END;
  WRITELN('differences ', diffs, ', last read ', n);
  CLOSE(f); CLOSE(g);
  { the bytes past 100 KB, read as records of 1 byte, and all 256 codes }
  RESET(g, 1);
  SEEK(g, 102400 - 256);
  BLOCKREAD(g, buf, 256);
  diffs := 0;
  FOR i := 0 TO 255 DO IF buf[i] <> CHR(i) THEN INC(diffs);
  WRITELN('tail differences ', diffs, ', eof ', EOF(g));
  CLOSE(g);
  ERASE(f); ERASE(g)
END.
