PROGRAM DosModule;
USES Dos;
VAR S: STRING; I, H, M, SE, HU: INTEGER; F: TEXT;
BEGIN
  { The arguments come from dos.args. }
  WRITELN('ParamCount ', ParamCount);
  FOR I := -1 TO ParamCount + 1 DO
    IF I <> 0 THEN BEGIN ParamStr(I, S); WRITELN(I, ' [', S, ']') END;
  { The program's own path: a full name, whatever the runner calls it. }
  ParamStr(0, S);
  I := 0;
  WHILE S[I] <> #0 DO INC(I);
  WRITELN('0 ', S[1] = ':', ' ', S[2] = '\', ' ', S[I - 4] = '.', S[I - 3], S[I - 2], S[I - 1]);
  { Any case finds COMSPEC, whose value ends with the shell's name; a
    prefix of a name finds nothing. }
  GetEnv('comSpec', S);
  I := 0;
  WHILE S[I] <> #0 DO INC(I);
  WRITELN('COMSPEC ', S[1] = ':', ' ', S[I - 11], S[I - 10], S[I - 9], S[I - 4], S[I - 3], S[I - 2], S[I - 1]);
  GetEnv('COMSPE', S); WRITELN('COMSPE=', S);
  GetEnv('', S); WRITELN('empty=', S);
  GetTime(H, M, SE, HU);
  WRITELN('time ', (H >= 0) AND (H < 24) AND (M >= 0) AND (M < 60) AND (SE >= 0) AND (SE < 60) AND (HU >= 0) AND (HU < 100));
  GetDate(H, M, SE, HU);
  WRITELN('date ', (H >= 1980) AND (M >= 1) AND (M <= 12) AND (SE >= 1) AND (SE <= 31) AND (HU >= 0) AND (HU <= 6));
  ASSIGN(F, 'X.TXT'); REWRITE(F); CLOSE(F);
  WRITELN('exists ', FileExists('X.TXT'), ' ', FileExists('NOPE.TXT'), ' ', DirectoryExists('X.TXT'), ' ', DeleteFile('X.TXT'), ' ', FileExists('X.TXT'));
  WRITELN('mkdir ', MkDir('SUBD'), ' ', DirectoryExists('SUBD'), ' ', FileExists('SUBD'), ' ', MkDir('SUBD'));
  ASSIGN(F, 'SUBD\A.TXT'); REWRITE(F); WRITELN(F, 'x'); CLOSE(F);
  WRITELN('rename ', RenameFile('SUBD\A.TXT', 'SUBD\B.TXT'), ' ', FileExists('SUBD\B.TXT'), ' ',
          FileExists('SUBD\A.TXT'), ' ', RenameFile('SUBD\A.TXT', 'SUBD\C.TXT'));
  WRITELN('chdir ', ChDir('SUBD'), ' ', GetDir(S), ' ', S);
  WRITELN('delete ', DeleteFile('B.TXT'), ' ', DeleteFile('B.TXT'));
  WRITELN('rmdir ', ChDir('\'), ' ', RmDir('SUBD'), ' ', RmDir('SUBD'), ' ', ChDir('NOWHERE'), ' ', GetDir(S), ' ', S);
  WRITELN('version ', (DosVersion AND 255) >= 3)
END.
