{ TARN library module Strings: STRING handling and conversions.

  A STRING holds at most 80 characters and a zero byte after them;
  positions count from 0, and -1 means "not found".  Every routine that
  stores into a STRING cuts its result at 80 characters, so nothing is ever
  written past its 81 bytes.  A CONST argument may be a literal or the very
  variable that is also the VAR argument. }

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
  IF Index < 0 THEN BEGIN Count := Count + Index; Index := 0 END;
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
  IF (C >= 'a') AND (C <= 'z') THEN C := CHR(ORD(C) - 32);
  UpCase := C
END;

FUNCTION LoCase(C: CHAR): CHAR;
BEGIN
  IF (C >= 'A') AND (C <= 'Z') THEN C := CHR(ORD(C) + 32);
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
    ELSE IF S[N - 1] <= ' ' THEN DEC(N)
    ELSE DONE := TRUE;
  A := 0;
  WHILE (A < N) AND (S[A] <= ' ') DO INC(A);
  FOR I := A TO N - 1 DO S[I - A] := S[I];
  S[N - A] := #0
END;

PROCEDURE IntToStr(N: INTEGER; VAR S: STRING);
VAR B: ARRAY [0..11] OF CHAR; U, Q, I, K: INTEGER;
BEGIN
  U := N;
  IF N < 0 THEN U := -N;
  I := 11;
  { U is taken as unsigned, so that -2147483648 needs no case of its own. }
  REPEAT
    Q := (U SHR 1) DIV 5;
    B[I] := CHR(48 + U - Q * 10);
    U := Q; DEC(I)
  UNTIL U = 0;
  IF N < 0 THEN BEGIN B[I] := '-'; DEC(I) END;
  K := 0;
  FOR I := I + 1 TO 11 DO BEGIN S[K] := B[I]; INC(K) END;
  S[K] := #0
END;

{ Decimal [+|-]digits, or $ and hexadecimal digits, after optional blanks.
  CODE is 0 when the whole text is such a number that fits an INTEGER
  (hexadecimal up to 8 digits, any bits), else the position of the first
  character that does not fit, plus one; N is 0 then. }
PROCEDURE Val(CONST S: STRING; VAR N: INTEGER; VAR Code: INTEGER);
VAR I, D, V, L, LAST: INTEGER; NEG, HEX, ANY: BOOLEAN; C: CHAR;
BEGIN
  L := Length(S);
  I := 0;
  WHILE (I < L) AND (S[I] <= ' ') DO INC(I);
  NEG := FALSE; HEX := FALSE; ANY := FALSE; Code := 0; V := 0;
  IF I < L THEN
    IF (S[I] = '-') OR (S[I] = '+') THEN BEGIN NEG := S[I] = '-'; INC(I) END
    ELSE IF S[I] = '$' THEN BEGIN HEX := TRUE; INC(I) END;
  { The magnitude may reach 2147483648 only when negative. }
  LAST := 7;
  IF NEG THEN LAST := 8;
  WHILE (Code = 0) AND (I < L) DO BEGIN
    C := UpCase(S[I]);
    D := -1;
    IF (C >= '0') AND (C <= '9') THEN D := ORD(C) - 48
    ELSE IF HEX AND (C >= 'A') AND (C <= 'F') THEN D := ORD(C) - 55;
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

{ The decimal digits of the single with bits BITS, whose sign is ignored:
  the value is V * 10^-SC, V in the limbs of the system unit's decimal
  numbers.  Infinities and NaNs are left to the caller. }
PROCEDURE _DECOF(BITS: INTEGER; VAR V: _BIG; VAR SC: INTEGER);
VAR U: _BIG; EXPF, M: INTEGER;
BEGIN
  EXPF := (BITS SHR 23) AND 255;
  M := BITS AND $7FFFFF;
  IF EXPF = 0 THEN SC := 149 ELSE BEGIN M := M + $800000; SC := 150 - EXPF END;
  IF SC > 0 THEN BEGIN
    _DMUL(U, 5, SC, 1);
    _DLIN(V, U, M DIV 8192, U, 0);
    _DLIN(V, V, 8192, U, M MOD 8192)
  END
  ELSE BEGIN _DMUL(V, 2, -SC, M); SC := 0 END
END;

{ The text that WRITE gives for a REAL, built the same way: see the system
  unit's WRITEREAL, whose steps and names this follows. }
PROCEDURE _SHORTREAL(X: REAL; VAR S: STRING);
VAR
  PX: _PINT;
  BITS, EXPF, M, N, FM, J, A, B, LOWB, HIB, VR, D, K, ND, E, LM, LP, LV, P, Q, SH, LO, HI: INTEGER;
  INCL, UP: BOOLEAN;
  U, T, V, MM, PP: _BIG;
  DG: ARRAY [0..11] OF SHORTINT;
BEGIN
  PX := @X; BITS := PX^;
  EXPF := (BITS SHR 23) AND 255;
  M := BITS AND $7FFFFF;
  IF EXPF = 255 THEN BEGIN
    IF M <> 0 THEN S := 'NaN'
    ELSE IF BITS < 0 THEN S := '-Inf'
    ELSE S := 'Inf'
  END
  ELSE BEGIN
    VR := 0; K := 0;
    IF (EXPF <> 0) OR (M <> 0) THEN BEGIN
      FM := 2;
      IF (M = 0) AND (EXPF > 1) THEN FM := 1;
      IF EXPF = 0 THEN N := 151
      ELSE BEGIN M := M + $800000; N := 152 - EXPF END;
      INCL := (M AND 1) = 0;
      IF N > 0 THEN _DMUL(U, 5, N, 1) ELSE BEGIN _DMUL(U, 2, -N, 1); N := 0 END;
      _DLIN(T, U, (4 * M) DIV 8192, U, 0);
      _DLIN(V, T, 8192, U, (4 * M) MOD 8192);
      _DLIN(MM, V, 1, U, -FM);
      _DLIN(PP, V, 1, U, 2);
      LM := _DLOW(MM); LP := _DLOW(PP); LV := _DLOW(V);
      J := PP[0] * 4; D := PP[PP[0]];
      WHILE D < 1000 DO BEGIN D := D * 10; DEC(J) END;
      A := 0; B := 0;
      REPEAT
        DEC(J);
        A := A * 10 + _DDIG(MM, J); B := B * 10 + _DDIG(PP, J); VR := VR * 10 + _DDIG(V, J);
        LOWB := A + 1; HIB := B;
        IF INCL THEN BEGIN IF LM >= J THEN LOWB := A END
        ELSE IF LP >= J THEN HIB := B - 1
      UNTIL LOWB <= HIB;
      D := 0;
      IF J > 0 THEN D := _DDIG(V, J - 1);
      UP := D > 5;
      IF D = 5 THEN UP := (LV < J - 1) OR ((VR AND 1) = 1);
      IF UP THEN INC(VR);
      IF VR < LOWB THEN INC(VR);
      K := J - N;
      WHILE VR MOD 10 = 0 DO BEGIN VR := VR DIV 10; INC(K) END
    END;
    ND := 0;
    REPEAT DG[ND] := VR MOD 10; VR := VR DIV 10; INC(ND) UNTIL VR = 0;
    E := K + ND - 1;
    J := 0;
    IF BITS < 0 THEN BEGIN S[0] := '-'; J := 1 END;
    SH := E;
    IF (E >= -5) AND (E < 7) THEN SH := 0;
    HI := E - SH; IF HI < 0 THEN HI := 0;
    LO := K - SH; IF LO > -1 THEN LO := -1;
    FOR P := HI DOWNTO LO DO BEGIN
      Q := P + SH - K;
      IF (Q >= 0) AND (Q < ND) THEN S[J] := CHR(48 + DG[Q]) ELSE S[J] := '0';
      INC(J);
      IF P = 0 THEN BEGIN S[J] := '.'; INC(J) END
    END;
    IF SH <> 0 THEN BEGIN
      S[J] := 'E';
      IF E < 0 THEN BEGIN S[J + 1] := '-'; E := -E END ELSE S[J + 1] := '+';
      S[J + 2] := CHR(48 + E DIV 10); S[J + 3] := CHR(48 + E MOD 10);
      J := J + 4
    END;
    S[J] := #0
  END
END;

{ R in fixed notation with DECIMALS digits after the point, the exact value
  rounded to nearest with ties to even; a negative count gives the text of
  WRITE.  Cut at 80 characters. }
PROCEDURE RealToStr(R: REAL; Decimals: INTEGER; VAR S: STRING);
VAR
  PX: _PINT; V: _BIG;
  BITS, SC, CUT, TOP, P, I, J, D, LOW: INTEGER;
  UP: BOOLEAN;
  DG: ARRAY [0..199] OF CHAR;
BEGIN
  PX := @R; BITS := PX^;
  IF (Decimals < 0) OR (((BITS SHR 23) AND 255) = 255) THEN _SHORTREAL(R, S)
  ELSE BEGIN
    IF Decimals > 80 THEN Decimals := 80;
    _DECOF(BITS, V, SC);
    { Digits of V from place TOP down to CUT, the place of the last one
      kept; the first is always a 0 that a carry may turn into a 1. }
    CUT := SC - Decimals;
    TOP := V[0] * 4;
    IF TOP < CUT + Decimals THEN TOP := CUT + Decimals;     { at least "0." }
    J := 0;
    FOR P := TOP DOWNTO CUT DO BEGIN
      IF P >= 0 THEN DG[J] := CHR(48 + _DDIG(V, P)) ELSE DG[J] := '0';
      INC(J)
    END;
    { Round at CUT: up above a half, and at a half when the kept digit is odd. }
    UP := FALSE;
    IF CUT > 0 THEN BEGIN
      D := _DDIG(V, CUT - 1);
      UP := D > 5;
      IF D = 5 THEN BEGIN
        LOW := CUT - 1;
        IF V[0] > 0 THEN LOW := _DLOW(V);
        UP := (LOW < CUT - 1) OR ((ORD(DG[J - 1]) AND 1) = 1)
      END
    END;
    I := J - 1;
    WHILE UP DO BEGIN
      IF DG[I] = '9' THEN BEGIN DG[I] := '0'; DEC(I) END
      ELSE BEGIN DG[I] := CHR(ORD(DG[I]) + 1); UP := FALSE END
    END;
    { Leading zeros go, down to the one before the point. }
    I := 0;
    WHILE (I < J - Decimals - 1) AND (DG[I] = '0') DO INC(I);
    P := 0;
    IF BITS < 0 THEN BEGIN S[0] := '-'; P := 1 END;
    WHILE (I < J) AND (P < 80) DO BEGIN
      IF I = J - Decimals THEN BEGIN S[P] := '.'; INC(P) END;
      IF P < 80 THEN BEGIN S[P] := DG[I]; INC(P) END;
      INC(I)
    END;
    S[P] := #0
  END
END;

{ [blanks] [sign] digits [. [digits]] [E [sign] digits], as READ takes it,
  into the nearest single.  CODE is 0 when the whole text is such a number,
  else the position of the first character that does not fit, plus one; a
  value that rounds beyond the largest single gives the position of its
  first character plus one.  R is 0 when CODE is not. }
PROCEDURE ValReal(CONST S: STRING; VAR R: REAL; VAR Code: INTEGER);
VAR
  L, I, START, P10, EX, ES, K: INTEGER;
  SEEN: BOOLEAN;
  FR: _TFILE;
  FV: INTEGER;
  DG, HM: STRING;

  { Digits from I on; significant ones go to DG, and P10 follows the
    place of the first. }
  PROCEDURE DIGITS(FRACTION: BOOLEAN);
  BEGIN
    SEEN := FALSE;
    WHILE (I < L) AND (S[I] >= '0') AND (S[I] <= '9') DO BEGIN
      IF (K > 0) OR (S[I] <> '0') THEN BEGIN
        IF K < 80 THEN BEGIN DG[K] := S[I]; INC(K) END;
        IF NOT FRACTION THEN INC(P10)
      END
      ELSE IF FRACTION THEN DEC(P10);
      SEEN := TRUE; INC(I)
    END
  END;

BEGIN
  L := Length(S);
  I := 0; Code := 0; K := 0; P10 := 0; EX := 0; ES := 1;
  WHILE (I < L) AND (S[I] <= ' ') DO INC(I);
  START := I;
  IF (I < L) AND ((S[I] = '-') OR (S[I] = '+')) THEN INC(I);
  DIGITS(FALSE);
  IF NOT SEEN THEN Code := I + 1
  ELSE BEGIN
    IF (I < L) AND (S[I] = '.') THEN BEGIN INC(I); DIGITS(TRUE) END;
    IF (I < L) AND ((S[I] = 'E') OR (S[I] = 'e')) THEN BEGIN
      INC(I);
      IF (I < L) AND ((S[I] = '-') OR (S[I] = '+')) THEN BEGIN
        IF S[I] = '-' THEN ES := -1;
        INC(I)
      END;
      SEEN := FALSE;
      WHILE (I < L) AND (S[I] >= '0') AND (S[I] <= '9') DO BEGIN
        IF EX < 100000 THEN EX := EX * 10 + ORD(S[I]) - 48;
        SEEN := TRUE; INC(I)
      END;
      IF NOT SEEN THEN Code := I + 1
    END;
    IF (Code = 0) AND (I < L) THEN Code := I + 1
  END;
  IF (Code = 0) AND (K > 0) THEN BEGIN
    { The value is 0.DG * 10^P10; from the halfway point between the
      largest single and 2^128 on, it rounds beyond. }
    P10 := P10 + ES * EX;
    IF P10 > 39 THEN Code := START + 1
    ELSE IF P10 = 39 THEN BEGIN
      HM := '340282356779733661637539395458142568448';
      I := 0;
      WHILE (I < 39) AND (I < K) AND (DG[I] = HM[I]) DO INC(I);
      IF (I = 39) OR ((I < K) AND (DG[I] > HM[I])) THEN Code := START + 1
    END
  END;
  R := 0;
  IF Code = 0 THEN BEGIN
    { The text and an end mark go into a file record that READ takes for
      an input file; the end mark stops it, so it never asks DOS for more. }
    FV := INTEGER(@FR);
    FR.MAGIC := FV XOR _FILETAG; FR.MODE := 1; FR.HANDLE := 0; FR.POS := 0;
    FOR I := 0 TO L - 1 DO FR.BUF[I] := S[I];
    FR.BUF[L] := #26; FR.LEN := L + 1;
    READREAL(FV, 0, R)
  END
END;
