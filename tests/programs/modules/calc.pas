PROGRAM Calc;
{ A line calculator: each input line is an expression, an assignment
  "name = expression", or a command (LIST, FIX n, SUM, CLEAR).  Numbers are
  read with ValReal, results written with WRITE's shortest text and in
  fixed notation, and the memory listed through RealToStr. }
USES Strings, Math;

CONST
  MaxVars = 26;
  MaxHist = 40;

VAR
  Line, Tok, Msg: STRING;
  Pos0, Fix, NHist, Errors, I: INTEGER;
  Vars: ARRAY [0..MaxVars - 1] OF REAL;
  Known: ARRAY [0..MaxVars - 1] OF BOOLEAN;
  Hist: ARRAY [0..MaxHist - 1] OF REAL;
  Failed: BOOLEAN;
  LastVal: REAL;

PROCEDURE Fail(CONST Why: STRING);
BEGIN
  IF NOT Failed THEN BEGIN Msg := Why; Failed := TRUE END
END;

FUNCTION IsDigit(C: CHAR): BOOLEAN;
BEGIN IsDigit := (C >= '0') AND (C <= '9') END;

FUNCTION IsLetter(C: CHAR): BOOLEAN;
BEGIN C := UpCase(C); IsLetter := (C >= 'A') AND (C <= 'Z') END;

PROCEDURE SkipBlanks;
BEGIN
  WHILE (Pos0 < Length(Line)) AND (Line[Pos0] = ' ') DO INC(Pos0)
END;

FUNCTION Peek: CHAR;
BEGIN
  SkipBlanks;
  IF Pos0 < Length(Line) THEN Peek := Line[Pos0] ELSE Peek := #0
END;

{ A number: digits, a point, digits, an exponent; converted by ValReal. }
FUNCTION Number: REAL;
VAR S: STRING; K, Code: INTEGER; R: REAL;
BEGIN
  K := 0;
  WHILE (Pos0 < Length(Line)) AND (IsDigit(Line[Pos0]) OR (Line[Pos0] = '.')) DO BEGIN
    S[K] := Line[Pos0]; INC(K); INC(Pos0)
  END;
  IF (Pos0 < Length(Line)) AND (UpCase(Line[Pos0]) = 'E') THEN BEGIN
    S[K] := 'E'; INC(K); INC(Pos0);
    IF (Pos0 < Length(Line)) AND ((Line[Pos0] = '-') OR (Line[Pos0] = '+')) THEN BEGIN
      S[K] := Line[Pos0]; INC(K); INC(Pos0)
    END;
    WHILE (Pos0 < Length(Line)) AND IsDigit(Line[Pos0]) DO BEGIN
      S[K] := Line[Pos0]; INC(K); INC(Pos0)
    END
  END;
  S[K] := #0;
  ValReal(S, R, Code);
  IF Code <> 0 THEN BEGIN
    R := 0;
    IF (Code = 1) AND (S[0] <> '.') THEN Fail('number out of range') ELSE Fail('bad number')
  END;
  Number := R
END;

PROCEDURE Name(VAR S: STRING);
VAR K: INTEGER;
BEGIN
  K := 0;
  WHILE (Pos0 < Length(Line)) AND (IsLetter(Line[Pos0]) OR IsDigit(Line[Pos0])) DO BEGIN
    IF K < 20 THEN BEGIN S[K] := UpCase(Line[Pos0]); INC(K) END;
    INC(Pos0)
  END;
  S[K] := #0
END;

FUNCTION Expr: REAL; FORWARD;

FUNCTION CallFn(CONST F: STRING; X: REAL): REAL;
VAR R: REAL;
BEGIN
  R := 0;
  IF StrComp(F, 'SQRT') = 0 THEN
    IF X < 0 THEN Fail('square root of a negative number') ELSE R := SQRT(X)
  ELSE IF StrComp(F, 'SIN') = 0 THEN R := SIN(X)
  ELSE IF StrComp(F, 'COS') = 0 THEN R := COS(X)
  ELSE IF StrComp(F, 'TAN') = 0 THEN R := Tan(X)
  ELSE IF StrComp(F, 'LN') = 0 THEN
    IF X <= 0 THEN Fail('logarithm of a number that is not positive') ELSE R := LN(X)
  ELSE IF StrComp(F, 'EXP') = 0 THEN
    IF X > 88 THEN Fail('overflow') ELSE R := EXP(X)
  ELSE IF StrComp(F, 'ABS') = 0 THEN R := ABS(X)
  ELSE IF StrComp(F, 'INT') = 0 THEN R := TRUNC(X)
  ELSE Fail('unknown function');
  CallFn := R
END;

FUNCTION Factor: REAL;
VAR R: REAL; C: CHAR; N: STRING; V: INTEGER;
BEGIN
  R := 0;
  C := Peek;
  IF C = '(' THEN BEGIN
    INC(Pos0); R := Expr;
    IF Peek = ')' THEN INC(Pos0) ELSE Fail('missing )')
  END
  ELSE IF C = '-' THEN BEGIN INC(Pos0); R := -Factor END
  ELSE IF C = '+' THEN BEGIN INC(Pos0); R := Factor END
  ELSE IF IsDigit(C) OR (C = '.') THEN R := Number
  ELSE IF IsLetter(C) THEN BEGIN
    Name(N);
    IF Peek = '(' THEN BEGIN
      INC(Pos0); R := Expr;
      IF Peek = ')' THEN INC(Pos0) ELSE Fail('missing )');
      R := CallFn(N, R)
    END
    ELSE IF StrComp(N, 'PI') = 0 THEN R := Pi
    ELSE IF StrComp(N, 'ANS') = 0 THEN R := LastVal
    ELSE IF Length(N) = 1 THEN BEGIN
      V := ORD(N[0]) - ORD('A');
      IF Known[V] THEN R := Vars[V] ELSE Fail('variable not set')
    END
    ELSE Fail('unknown name')
  END
  ELSE Fail('expression expected');
  Factor := R
END;

{ Powers group to the right: 2^3^2 is 2^9. }
FUNCTION Power0: REAL;
VAR B, E: REAL;
BEGIN
  B := Factor;
  IF Peek = '^' THEN BEGIN
    INC(Pos0); E := Power0;
    IF (B = 0) AND (E < 0) THEN Fail('division by zero') ELSE B := Power(B, E)
  END;
  Power0 := B
END;

FUNCTION Term: REAL;
VAR R, D: REAL; C: CHAR;
BEGIN
  R := Power0;
  C := Peek;
  WHILE (C = '*') OR (C = '/') DO BEGIN
    INC(Pos0);
    D := Power0;
    IF C = '*' THEN R := R * D
    ELSE IF D = 0 THEN Fail('division by zero')
    ELSE R := R / D;
    C := Peek
  END;
  Term := R
END;

FUNCTION Expr;
VAR R: REAL; C: CHAR;
BEGIN
  R := Term;
  C := Peek;
  WHILE (C = '+') OR (C = '-') DO BEGIN
    INC(Pos0);
    IF C = '+' THEN R := R + Term ELSE R := R - Term;
    C := Peek
  END;
  Expr := R
END;

PROCEDURE Show(R: REAL);
VAR S: STRING;
BEGIN
  WRITE('= ', R);
  IF Fix >= 0 THEN BEGIN
    RealToStr(R, Fix, S);
    WRITE('   [', S, ']   ', R:14:Fix)
  END;
  WRITELN;
  IF NHist < MaxHist THEN BEGIN Hist[NHist] := R; INC(NHist) END;
  LastVal := R
END;

PROCEDURE ListVars;
VAR V: INTEGER; S: STRING; Any: BOOLEAN;
BEGIN
  Any := FALSE;
  FOR V := 0 TO MaxVars - 1 DO
    IF Known[V] THEN BEGIN
      RealToStr(Vars[V], -1, S);
      WRITELN('  ', CHR(ORD('A') + V), ' = ', S, ' (', Vars[V]:0:3, ')');
      Any := TRUE
    END;
  IF NOT Any THEN WRITELN('  no variables')
END;

PROCEDURE Summary;
VAR K: INTEGER; Sum, Lo, Hi, Mean, Sq: REAL;
BEGIN
  IF NHist = 0 THEN WRITELN('  no results yet')
  ELSE BEGIN
    Sum := 0; Lo := Hist[0]; Hi := Hist[0]; Sq := 0;
    FOR K := 0 TO NHist - 1 DO BEGIN
      Sum := Sum + Hist[K];
      IF Hist[K] < Lo THEN Lo := Hist[K];
      IF Hist[K] > Hi THEN Hi := Hist[K]
    END;
    Mean := Sum / NHist;
    FOR K := 0 TO NHist - 1 DO Sq := Sq + (Hist[K] - Mean) * (Hist[K] - Mean);
    WRITELN('  results: ', NHist:3, '  sum ', Sum:12:4, '  mean ', Mean);
    WRITELN('  lowest ', Lo, '  highest ', Hi, '  spread ', SQRT(Sq / NHist):0:5)
  END
END;

PROCEDURE Command;
VAR N: STRING; C: CHAR; Save, V, Code: INTEGER; R: REAL;
BEGIN
  Failed := FALSE;
  Pos0 := 0;
  C := Peek;
  IF C = #0 THEN EXIT;
  IF IsLetter(C) THEN BEGIN
    Save := Pos0;
    Name(N);
    IF StrComp(N, 'LIST') = 0 THEN BEGIN ListVars; EXIT END;
    IF StrComp(N, 'SUM') = 0 THEN BEGIN Summary; EXIT END;
    IF StrComp(N, 'CLEAR') = 0 THEN BEGIN
      FOR V := 0 TO MaxVars - 1 DO Known[V] := FALSE;
      NHist := 0; WRITELN('  cleared'); EXIT
    END;
    IF StrComp(N, 'FIX') = 0 THEN BEGIN
      Copy(Line, Pos0, 80, N); Trim(N);
      Val(N, Fix, Code);
      IF (Code <> 0) OR (Fix > 20) THEN BEGIN WRITELN('  FIX takes 0 to 20, or -1'); Fix := -1 END
      ELSE IF Fix < 0 THEN WRITELN('  fixed notation off')
      ELSE WRITELN('  ', Fix, ' decimals');
      EXIT
    END;
    IF (Length(N) = 1) AND (Peek = '=') THEN BEGIN
      INC(Pos0);
      R := Expr;
      IF NOT Failed AND (Peek <> #0) THEN Fail('unexpected text');
      IF Failed THEN BEGIN WRITELN('  error: ', Msg); INC(Errors) END
      ELSE BEGIN
        V := ORD(N[0]) - ORD('A');
        Vars[V] := R; Known[V] := TRUE;
        WRITELN('  ', N, ' := ', R)
      END;
      EXIT
    END;
    Pos0 := Save
  END;
  R := Expr;
  IF NOT Failed AND (Peek <> #0) THEN Fail('unexpected text');
  IF Failed THEN BEGIN WRITELN('  error: ', Msg); INC(Errors) END
  ELSE Show(R)
END;

BEGIN
  Fix := -1; NHist := 0; Errors := 0; LastVal := 0;
  FOR I := 0 TO MaxVars - 1 DO Known[I] := FALSE;
  WHILE NOT EOF(INPUT) DO BEGIN
    READLN(Line);
    WRITELN('> ', Line);
    Command
  END;
  WRITELN(NHist, ' results, ', Errors, ' errors')
END.
