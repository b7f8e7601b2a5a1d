{ A typed file of records: written, sought, read back, rewritten in
  place, truncated, and read to its end. }
PROGRAM Records;
TYPE
  Person = RECORD
    Id: INTEGER;
    Name: STRING[11];
    Age: BYTE
  END;
  Chunk = ARRAY [1..20] OF CHAR;
VAR
  f: FILE OF Person;
  p: Person;
  ages: FILE OF BYTE;
  a, b: BYTE;
  i: INTEGER;
  f2: FILE OF Chunk;
  q: Chunk;
BEGIN
  ASSIGN(f, 'PEOPLE.DAT');
  REWRITE(f);
  FOR i := 1 TO 10 DO BEGIN
    p.Id := i * 100; p.Name := 'person'; p.Name[6] := CHR(64 + i); p.Name[7] := #0;
    p.Age := 20 + i;
    WRITE(f, p)
  END;
  WRITELN('size ', FILESIZE(f), ' records of ', SIZEOF(Person), ', at ', FILEPOS(f));
  SEEK(f, 3);
  READ(f, p);
  WRITELN(p.Id, ' ', p.Name, ' ', p.Age, ', now at ', FILEPOS(f));
  p.Age := 99;
  SEEK(f, 3);
  WRITE(f, p, p);
  SEEK(f, 2);
  WHILE FILEPOS(f) < 6 DO BEGIN READ(f, p); WRITE(p.Id, ':', p.Age, ' ') END;
  WRITELN;
  SEEK(f, 7);
  TRUNCATE(f);
  WRITELN('truncated to ', FILESIZE(f), ', eof ', EOF(f));
  CLOSE(f);
  RESET(f);
  i := 0;
  WHILE NOT EOF(f) DO BEGIN READ(f, p); i := i + p.Id END;
  WRITELN('sum of ids ', i, ', eof ', EOF(f), ' at ', FILEPOS(f));
  CLOSE(f);
  { the file's bytes, as a file of another type: the first record's Age }
  ASSIGN(ages, 'PEOPLE.DAT'); ASSIGN(f2, 'PEOPLE.DAT');
  RESET(ages);
  WRITELN('bytes ', FILESIZE(ages));
  SEEK(ages, 16);
  READ(ages, a, b);
  WRITELN('age byte ', a, ', next ', b);
  CLOSE(ages);
  { 119 bytes are 7 records of 17: the last 2 bytes of a record of 20 lie
    past the end, where EOF is }
  RESET(f2);
  WHILE NOT EOF(f2) DO READ(f2, q);
  WRITELN('records of 20: ', FILESIZE(f2), ', eof at ', FILEPOS(f2));
  CLOSE(f2);
  ERASE(ages)
END.
