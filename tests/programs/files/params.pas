{ Files as parameters, in arrays and records; FILE may still name a
  program's own things. }
PROGRAM Params;
TYPE
  Ints = FILE OF INTEGER;
  Log = RECORD Count: INTEGER; Data: Ints END;
VAR
  logs: ARRAY [1..2] OF Log;
  raw: FILE;
  i, k: INTEGER;

PROCEDURE Fill(VAR f: Ints; n: INTEGER);
VAR i: INTEGER;
BEGIN
  REWRITE(f);
  FOR i := 1 TO n DO WRITE(f, i)
END;

FUNCTION Sum(VAR f: Ints): INTEGER;
VAR x: INTEGER;
BEGIN
  RESULT := 0;
  SEEK(f, 0);
  WHILE NOT EOF(f) DO BEGIN READ(f, x); RESULT := RESULT + x END
END;

PROCEDURE Bytes(VAR f: FILE; CONST name: STRING);
BEGIN
  ASSIGN(f, name); RESET(f, 1);
  WRITELN(name, ' has ', FILESIZE(f), ' bytes');
  CLOSE(f)
END;

PROCEDURE Nested;
VAR file: INTEGER;
BEGIN file := 3; WRITELN('a local named file: ', file) END;

BEGIN
  ASSIGN(logs[1].Data, 'ONE.DAT'); ASSIGN(logs[2].Data, 'TWO.DAT');
  FOR i := 1 TO 2 DO BEGIN logs[i].Count := i * 5; Fill(logs[i].Data, logs[i].Count) END;
  FOR i := 1 TO 2 DO WRITELN('sum ', i, ': ', Sum(logs[i].Data), ' of ', FILESIZE(logs[i].Data));
  FOR i := 1 TO 2 DO CLOSE(logs[i].Data);
  Bytes(raw, 'TWO.DAT');
  Nested;
  FOR i := 1 TO 2 DO ERASE(logs[i].Data)
END.
