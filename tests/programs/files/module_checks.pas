{ $I- before USES holds for the program, not for the module it names. }
PROGRAM ModuleChecks;
{$I-}
USES Opener;
VAR f: FILE;
BEGIN
  ASSIGN(f, 'MISSING.DAT'); RESET(f, 1);
  WRITELN('program: ', IORESULT);
  OpenData(f);
  WRITELN('not reached')
END.
