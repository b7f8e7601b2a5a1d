PROGRAM FindFiles;
{ FindFirst and FindNext of the Dos module, in a directory of its own.  The
  order of the entries is the file system's, so each file's size is a
  different power of two and their sum tells which were found. }
USES Dos;
VAR SR, Outer: SearchRec; F: TEXT; I: INTEGER;

PROCEDURE Make(CONST Name: STRING; Size: INTEGER);
VAR K: INTEGER;
BEGIN
  ASSIGN(F, Name); REWRITE(F);
  FOR K := 1 TO Size DO WRITE(F, 'x');
  CLOSE(F)
END;

PROCEDURE List(CONST Pattern: STRING; Attr: INTEGER);
VAR N, Size, Dirs, Dots, C: INTEGER; Stamped: BOOLEAN;
BEGIN
  N := 0; Size := 0; Dirs := 0; Dots := 0; Stamped := TRUE;
  C := FindFirst(Pattern, Attr, SR);
  WHILE C = 0 DO BEGIN
    INC(N);
    { A directory's size is 0 under DOS, but not under every emulator. }
    IF (SR.Attr AND Directory) <> 0 THEN INC(Dirs) ELSE Size := Size + SR.Size;
    IF SR.Name[0] = '.' THEN INC(Dots);
    IF SR.Time = 0 THEN Stamped := FALSE;
    C := FindNext(SR)
  END;
  WRITELN(Pattern, ' ', Attr, ': ', N, ' found, size ', Size, ', ', Dirs, ' directories, ', Dots,
          ' dot entries, dated ', Stamped, ', then ', C)
END;

BEGIN
  IF NOT MkDir('FINDT') OR NOT ChDir('FINDT') THEN WRITELN('cannot make the directory');
  Make('FA.TXT', 1); Make('FB.TXT', 2); Make('FC.TXT', 4); Make('README', 8);
  IF NOT MkDir('SUB') THEN WRITELN('mkdir failed');
  Make('SUB\IN.DAT', 16);
  List('*.*', 0);
  List('*.*', Directory);
  List('F?.TXT', 0);
  List('fb.*', 0);
  List('*', 0);
  List('SUB\*.*', Directory);
  List('sub\*.*', 0);
  List('\FINDT\SUB\IN.DAT', 0);
  List('NOSUCH*.XYZ', 0);
  List('NODIR\*.*', 0);
  { One match: its name as DOS gives it. }
  I := FindFirst('rEAD*', AnyFile, SR);
  WRITELN(I, ' ', SR.Name, ' ', SR.Size, ' ', SR.Attr AND Directory);
  { Each SearchRec keeps its own search: one goes on after another ran. }
  I := FindFirst('F*.TXT', 0, Outer);
  List('SUB\*.*', 0);
  I := 1;
  WHILE FindNext(Outer) = 0 DO INC(I);
  WRITELN('the outer search found ', I);
  WRITELN('disk free: ', DiskFree(0) > 0, ' ', DiskFree(3) > 0, ', no drive: ', DiskFree(25))
END.
