{ TARN library module Strings: STRING handling and conversions.

  A STRING holds at most 80 characters and a zero byte after them;
  positions count from 0, and -1 means "not found".  Every routine that
  stores into a STRING cuts its result at 80 characters, so nothing is ever
  written past its 81 bytes.  A CONST argument may be a literal or the very
  variable that is also the VAR argument.
  Characters are written as codes (#58 for ':'): a quoted one would take
  two bytes of the data segment of every program that uses the module. }

{ The number of characters before the zero byte, at most 80. }
FUNCTION Length(CONST S: STRING): INTEGER;
VAR N: INTEGER;
BEGIN
  N := 0;
  WHILE (N < 80) AND (S[N] <> #0) DO INC(N);
  Length := N
END;

PROCEDURE StrCat(VAR S: STRING; CONST T: STRING);
VAR I, N, M: INTEGER;
BEGIN
  N := Length(S); M := Length(T);
  IF N + M > 80 THEN M := 80 - N;
  { T may be S itself: its first M characters lie below where they go. }
  FOR I := 0 TO M - 1 DO S[N + I] := T[I];
  S[N + M] := #0
END;

PROCEDURE Copy(CONST S: STRING; Index, Count: INTEGER; VAR R: STRING);
VAR I, N: INTEGER;
BEGIN
  N := Length(S);
  IF Index < 0 THEN Index := 0;
  IF Index > N THEN Index := N;
  IF Count > N - Index THEN Count := N - Index;
  IF Count < 0 THEN Count := 0;
  { Upward, so that R may be S. }
  FOR I := 0 TO Count - 1 DO R[I] := S[Index + I];
  R[Count] := #0
END;

FUNCTION Pos(CONST Sub, S: STRING): INTEGER;
VAR I, J, N, M, P: INTEGER; SAME: BOOLEAN;
BEGIN
  N := Length(S); M := Length(Sub);
  P := -1;
  I := 0;
  IF M > 0 THEN
    WHILE (P < 0) AND (I <= N - M) DO BEGIN
      SAME := TRUE; J := 0;
      WHILE SAME AND (J < M) DO
        IF S[I + J] <> Sub[J] THEN SAME := FALSE ELSE INC(J);
      IF SAME THEN P := I;
      INC(I)
    END;
  Pos := P
END;

PROCEDURE Insert(CONST Sub: STRING; VAR S: STRING; Index: INTEGER);
VAR T: STRING; I, N, M, K: INTEGER;
BEGIN
  N := Length(S); M := Length(Sub);
  IF Index < 0 THEN Index := 0;
  IF Index > N THEN Index := N;
  { Sub may be S: build the result apart. }
  K := 0;
  FOR I := 0 TO Index - 1 DO BEGIN T[K] := S[I]; INC(K) END;
  I := 0;
  WHILE (I < M) AND (K < 80) DO BEGIN T[K] := Sub[I]; INC(K); INC(I) END;
  I := Index;
  WHILE (I < N) AND (K < 80) DO BEGIN T[K] := S[I]; INC(K); INC(I) END;
  T[K] := #0;
  FOR I := 0 TO K DO S[I] := T[I]
END;

PROCEDURE Delete(VAR S: STRING; Index, Count: INTEGER);
VAR I, N: INTEGER;
BEGIN
  N := Length(S);
  IF (Index >= 0) AND (Index < N) AND (Count > 0) THEN BEGIN
    IF Count > N - Index THEN Count := N - Index;
    FOR I := Index TO N - Count DO S[I] := S[I + Count]
  END
END;

FUNCTION UpCase(C: CHAR): CHAR;
BEGIN
  IF (C >= #97) AND (C <= #122) THEN C := CHR(ORD(C) - 32);
  UpCase := C
END;

FUNCTION LoCase(C: CHAR): CHAR;
BEGIN
  IF (C >= #65) AND (C <= #90) THEN C := CHR(ORD(C) + 32);
  LoCase := C
END;

PROCEDURE StrUpper(VAR S: STRING);
VAR I: INTEGER;
BEGIN
  I := 0;
  WHILE (I < 80) AND (S[I] <> #0) DO BEGIN S[I] := UpCase(S[I]); INC(I) END
END;

PROCEDURE StrLower(VAR S: STRING);
VAR I: INTEGER;
BEGIN
  I := 0;
  WHILE (I < 80) AND (S[I] <> #0) DO BEGIN S[I] := LoCase(S[I]); INC(I) END
END;

{ <0, 0 or >0 as A sorts before, with or after B, by character code. }
FUNCTION StrComp(CONST A, B: STRING): INTEGER;
VAR I, D: INTEGER;
BEGIN
  I := 0; D := 0;
  WHILE (D = 0) AND (I < 80) AND (A[I] <> #0) DO BEGIN
    D := ORD(A[I]) - ORD(B[I]); INC(I)
  END;
  IF (D = 0) AND (I < 80) THEN D := -ORD(B[I]);
  StrComp := D
END;

{ Drops blanks and control characters at both ends. }
PROCEDURE Trim(VAR S: STRING);
VAR I, A, N: INTEGER; DONE: BOOLEAN;
BEGIN
  N := Length(S);
  { AND evaluates both sides: S[N - 1] only while N > 0. }
  DONE := FALSE;
  WHILE NOT DONE DO
    IF N = 0 THEN DONE := TRUE
    ELSE IF S[N - 1] <= #32 THEN DEC(N)
    ELSE DONE := TRUE;
  A := 0;
  WHILE (A < N) AND (S[A] <= #32) DO INC(A);
  FOR I := A TO N - 1 DO S[I - A] := S[I];
  S[N - A] := #0
END;

PROCEDURE IntToStr(N: INTEGER; VAR S: STRING);
BEGIN _INTTEXT(N, S) END;

{ Decimal [+|-]digits, or $ and hexadecimal digits, after optional blanks.
  CODE is 0 when the whole text is such a number that fits an INTEGER
  (hexadecimal up to 8 digits, any bits), else the position of the first
  character that does not fit, plus one; N is 0 then. }
PROCEDURE Val(CONST S: STRING; VAR N: INTEGER; VAR Code: INTEGER);
VAR I, D, V, L, LAST: INTEGER; NEG, HEX, ANY: BOOLEAN; C: CHAR;
BEGIN
  L := Length(S);
  I := 0;
  WHILE (I < L) AND (S[I] <= #32) DO INC(I);
  NEG := FALSE; HEX := FALSE; ANY := FALSE; Code := 0; V := 0;
  IF I < L THEN
    IF (S[I] = #45) OR (S[I] = #43) THEN BEGIN NEG := S[I] = #45; INC(I) END
    ELSE IF S[I] = #36 THEN BEGIN HEX := TRUE; INC(I) END;
  { The magnitude may reach 2147483648 only when negative. }
  LAST := 7;
  IF NEG THEN LAST := 8;
  WHILE (Code = 0) AND (I < L) DO BEGIN
    C := UpCase(S[I]);
    D := -1;
    IF (C >= #48) AND (C <= #57) THEN D := ORD(C) - 48
    ELSE IF HEX AND (C >= #65) AND (C <= #70) THEN D := ORD(C) - 55;
    IF D < 0 THEN Code := I + 1
    ELSE IF HEX THEN
      IF (V SHR 28) <> 0 THEN Code := I + 1 ELSE V := V SHL 4 + D
    ELSE IF (V > 214748364) OR ((V = 214748364) AND (D > LAST)) THEN Code := I + 1
    ELSE V := V * 10 + D;
    ANY := TRUE;
    INC(I)
  END;
  IF (Code = 0) AND NOT ANY THEN Code := I + 1;
  IF NEG THEN V := -V;
  IF Code <> 0 THEN V := 0;
  N := V
END;

{ R in fixed notation with DECIMALS digits after the point, the exact value
  rounded to nearest with ties to even; a negative count gives the text of
  WRITE.  Cut at 80 characters. }
PROCEDURE RealToStr(R: REAL; Decimals: INTEGER; VAR S: STRING);
BEGIN _REALSTR(R, Decimals, S) END;

{ [blanks] [sign] digits [. [digits]] [E [sign] digits], as READ takes it,
  into the nearest single.  CODE is 0 when the whole text is such a number,
  else the position of the first character that does not fit, plus one; a
  value that rounds beyond the largest single gives the position of its
  first character plus one.  R is 0 when CODE is not. }
{$B-}
PROCEDURE ValReal(CONST S: STRING; VAR R: REAL; VAR Code: INTEGER);
VAR L, I, START, B: INTEGER; SC: _RSCAN; PR: _PINT;
BEGIN
  L := 0;
  WHILE (L < 80) AND (S[L] <> #0) DO INC(L);
  FILLCHAR(SC, SIZEOF(SC), 0);
  I := 0;
  WHILE (I < L) AND (S[I] <= #32) DO INC(I);
  START := I;
  WHILE (I < L) AND _RSTEP(SC, ORD(S[I])) DO INC(I);
  { B: the bits, or minus the code }
  B := 0;
  IF (I < L) OR (SC.ST AND 2 = 0) THEN B := -1 - I
  ELSE IF SC.K > 0 THEN BEGIN
    B := _DECBITS(SC.DG, SC.P10 + SC.EX * (1 - 2 * SC.ENEG));
    IF B < 0 THEN B := -1 - START
  END;
  Code := 0;
  IF B < 0 THEN BEGIN Code := -B; B := 0 END ELSE B := B OR SC.NEG SHL 31;
  PR := @R; PR^ := B
END;
{$B+}
