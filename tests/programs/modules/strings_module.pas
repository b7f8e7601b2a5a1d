PROGRAM StringsModule;
USES Strings;
TYPE
  Guarded = RECORD S: STRING; G: INTEGER END;
VAR
  A: Guarded; S, T: STRING; N, C, I: INTEGER; R: REAL;

PROCEDURE Show(CONST S: STRING);
BEGIN WRITELN('[', S, '] ', Length(S)) END;

PROCEDURE TryVal(CONST S: STRING);
VAR N, C: INTEGER;
BEGIN Val(S, N, C); WRITELN('Val ''', S, ''': ', N, ' ', C) END;

PROCEDURE TryReal(CONST S: STRING);
VAR R: REAL; C: INTEGER;
BEGIN ValReal(S, R, C); WRITELN('ValReal ''', S, ''': ', R, ' ', C) END;

PROCEDURE Fixed(R: REAL; D: INTEGER);
VAR S: STRING;
BEGIN RealToStr(R, D, S); WRITELN('RealToStr ', D, ': ', S) END;

{ The text of WRITE and that of RealToStr with a negative count agree. }
PROCEDURE Same(R: REAL);
VAR S: STRING;
BEGIN RealToStr(R, -1, S); WRITELN(R, ' ', S) END;

BEGIN
  Show(''); Show('abc');
  { Results are cut at 80 characters; the bytes after a STRING stay. }
  A.G := 12345; A.S := '0123456789012345678901234567890123456789';
  StrCat(A.S, A.S); Show(A.S);
  StrCat(A.S, 'x'); Show(A.S);
  Insert('abc', A.S, 5); Show(A.S);
  WRITELN('guard ', A.G);
  S := 'Hello'; StrCat(S, ', world'); Show(S);
  Copy(S, 7, 5, T); Show(T);
  Copy(S, -2, 4, T); Show(T);
  Copy(S, 10, 99, T); Show(T);
  Copy(S, 20, 3, T); Show(T);
  Copy(S, 3, -1, T); Show(T);
  Copy(S, 1, 4, S); Show(S);
  S := 'abcabc';
  WRITELN('Pos ', Pos('bc', S), ' ', Pos('c', S), ' ', Pos('abcabc', S), ' ', Pos('abcabcd', S), ' ', Pos('', S), ' ', Pos('x', S));
  Insert('XY', S, 0); Show(S);
  Insert('XY', S, 99); Show(S);
  Insert(S, S, 2); Show(S);
  Delete(S, 0, 2); Show(S);
  Delete(S, 4, 100); Show(S);
  Delete(S, 10, 1); Show(S);
  Delete(S, -1, 2); Show(S);
  WRITELN(UpCase('a'), UpCase('Z'), UpCase('1'), UpCase('{'));
  S := 'Mixed Case 42!'; StrUpper(S); Show(S); StrLower(S); Show(S);
  WRITELN('StrComp ', StrComp('abc', 'abc'), ' ', StrComp('abc', 'abd') < 0, ' ', StrComp('abd', 'abc') > 0, ' ',
          StrComp('ab', 'abc') < 0, ' ', StrComp('abc', 'ab') > 0, ' ', StrComp('', ''));
  S := '  .padded text .'; S[2] := #9; S[15] := #13; Trim(S); Show(S);
  S := '    '; Trim(S); Show(S);
  IntToStr(0, S); Show(S);
  IntToStr(-2147483648, S); Show(S);
  IntToStr(2147483647, S); Show(S);
  TryVal('123'); TryVal('  -45'); TryVal('+7'); TryVal('12 '); TryVal('1x2'); TryVal('');
  TryVal('-'); TryVal('$ff'); TryVal('$FFFFFFFF'); TryVal('$100000000'); TryVal('$');
  TryVal('2147483647'); TryVal('2147483648'); TryVal('-2147483648'); TryVal('-2147483649');
  Fixed(3.14159, 2); Fixed(2.5, 0); Fixed(3.5, 0); Fixed(-0.125, 2); Fixed(0.375, 2);
  Fixed(9.99, 1); Fixed(999.96, 1); Fixed(0.0, 3); Fixed(-0.0, 1); Fixed(1.0E-7, 3);
  Fixed(123456.0, 0); Fixed(3.4028235E38, 1); Fixed(1.0E-45, 50); Fixed(0.1, 80);
  Same(0.1); Same(1.5E10); Same(-2.5E-6); Same(3.4028235E38); Same(1.0E-45);
  Same(1234567.0); Same(100.0); Same(-0.0); Same(1.0E7);
  TryReal('3.5E2'); TryReal(' -0.5'); TryReal('1.'); TryReal('.5'); TryReal('1e'); TryReal('1E+3x');
  TryReal('2.5e-3'); TryReal('0.1'); TryReal('1E39'); TryReal('3.4028235E38'); TryReal('3.40282357E38');
  TryReal('340282356779733661637539395458142568447'); TryReal('1E-50'); TryReal('0E99999'); TryReal('');
  { CHR(26), the end mark of DOS text files, is one of the blanks }
  T[0] := #26; T[1] := #57; T[2] := #0; ValReal(T, R, C); WRITELN('ValReal #26''9'': ', R, ' ', C);
  T[0] := #57; T[1] := #26; ValReal(T, R, C); WRITELN('ValReal ''9''#26: ', R, ' ', C)
END.
