{ FILESIZE, FILEPOS and SEEK around 64 KB: DOS's positions are 32-bit. }
PROGRAM Large;
TYPE
  Bytes = ARRAY [0..65519] OF CHAR;
  PBytes = ^Bytes;
VAR
  f: FILE OF SMALLINT;
  g: FILE;
  w: SMALLINT;
  i, n: INTEGER;
  buf: ARRAY [0..16383] OF SMALLINT;
  c: ARRAY [0..3] OF CHAR;
  big: PBytes;
BEGIN
  FOR i := 0 TO 16383 DO buf[i] := i;
  ASSIGN(g, 'BIG.DAT');
  REWRITE(g, 2);
  BLOCKWRITE(g, buf, 16384);
  BLOCKWRITE(g, buf, 16383);       { 65534 bytes }
  WRITELN(FILESIZE(g), ' ', FILEPOS(g));
  BLOCKWRITE(g, buf[16383], 1);    { 65536 }
  WRITELN(FILESIZE(g), ' ', FILEPOS(g));
  BLOCKWRITE(g, buf, 16384);
  BLOCKWRITE(g, buf, 16384);       { 131072 }
  WRITELN(FILESIZE(g), ' ', FILEPOS(g));
  CLOSE(g);
  ASSIGN(f, 'BIG.DAT');
  RESET(f);
  WRITELN('records ', FILESIZE(f));
  FOR i := 32766 TO 32770 DO BEGIN
    SEEK(f, i); READ(f, w); WRITE(w, '@', FILEPOS(f), ' ')
  END;
  WRITELN;
  SEEK(f, 65535); READ(f, w); WRITELN(w, ' eof ', EOF(f));
  CLOSE(f);
  { the bytes at 65534 to 65537, with records of 1 byte }
  RESET(g, 1);
  SEEK(g, 65534);
  BLOCKREAD(g, c, 4);
  WRITELN(ORD(c[0]), ' ', ORD(c[1]), ' ', ORD(c[2]), ' ', ORD(c[3]), ' at ', FILEPOS(g));
  { one transfer of 65520 bytes, read in pieces across a segment }
  NEW(big);
  SEEK(g, 1);
  BLOCKREAD(g, big^, 65520, n);
  WRITELN('read ', n, ' at ', FILEPOS(g), ': ', ORD(big^[0]), ' ', ORD(big^[32767]), ' ', ORD(big^[65519]));
  RESET(g, 65535);
  WRITELN('records of 65535: ', FILESIZE(g));
  CLOSE(g);
  ERASE(g)
END.
