PROGRAM DosServices;
{ FindFirst, FindNext, DiskFree and Exec (DOS functions 4Eh, 4Fh, 36h
  and 4Bh) as DOS itself serves them, with the shell, which dosrun does
  not have, as Exec's child.  This directory runs under DOSBox only
  (.ci/run). }
USES Dos;
VAR SR: SearchRec; N, C: INTEGER; F: TEXT; Shell: STRING;
BEGIN
  ASSIGN(F, 'FA.TXT'); REWRITE(F); WRITELN(F, 'hello'); CLOSE(F);
  ASSIGN(F, 'FB.TXT'); REWRITE(F); CLOSE(F);
  IF NOT MkDir('FC.TXT') THEN WRITELN('mkdir failed');
  { Plain files only, then directories too. }
  N := 0;
  C := FindFirst('F?.TXT', 0, SR);
  WHILE C = 0 DO BEGIN
    WRITELN(SR.Name, ' ', SR.Size, ' ', SR.Attr AND Directory, ' ', SR.Time <> 0);
    INC(N);
    C := FindNext(SR)
  END;
  WRITELN('found ', N, ', then ', C);
  N := 0;
  C := FindFirst('F?.TXT', Directory, SR);
  WHILE C = 0 DO BEGIN INC(N); C := FindNext(SR) END;
  WRITELN('with directories ', N);
  WRITELN('no match: ', FindFirst('NOSUCH*.XYZ', 0, SR), ', no path: ', FindFirst('NODIR\*.*', 0, SR));
  WRITELN('disk free: ', DiskFree(0) > 0, ' ', DiskFree(3) > 0, ', no drive: ', DiskFree(25));
  GetEnv('COMSPEC', Shell);
  WRITELN('exec: ', Exec(Shell, '/C ECHO the shell ran'));
  WRITELN('exec of a missing program: ', Exec('C:\NOPE.EXE', ''));
  WRITELN(DeleteFile('FA.TXT'), ' ', DeleteFile('FB.TXT'), ' ', RmDir('FC.TXT'))
END.
