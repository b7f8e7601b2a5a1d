PROGRAM ExecSelf;
{ Exec of the Dos module: the program runs itself as its own child, which
  prints its arguments and ends with a code of its own. }
USES Dos;
VAR S, A: STRING; I, C: INTEGER;
BEGIN
  IF ParamCount > 0 THEN BEGIN
    WRITE('child:');
    FOR I := 1 TO ParamCount DO BEGIN ParamStr(I, A); WRITE(' ', A) END;
    WRITELN;
    HALT(40 + ParamCount)
  END;
  ParamStr(0, S);
  WRITELN('parent starts');
  C := Exec(S, 'one two');
  WRITELN('exit code ', C);
  C := Exec(S, 'three');
  WRITELN('exit code ', C);
  C := Exec('C:\NOPE.EXE', '');
  WRITELN('missing program ', C);
  WRITELN('parent ends')
END.
