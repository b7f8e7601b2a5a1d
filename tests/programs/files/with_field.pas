{ A typed file as a field of a record opened by WITH. }
PROGRAM W;
TYPE L = RECORD n: INTEGER; d: FILE OF INTEGER END;
VAR r: L; x: INTEGER;
BEGIN
  WITH r DO BEGIN
    ASSIGN(d, 'W.DAT'); REWRITE(d); x := 5; WRITE(d, x); SEEK(d, 0);
    WHILE NOT EOF(d) DO BEGIN READ(d, x); WRITELN(x, ' ', FILESIZE(d)) END;
    CLOSE(d); ERASE(d)
  END
END.
