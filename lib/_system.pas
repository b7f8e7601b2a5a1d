{ TARN system unit: console and text-file input and output.

  It is compiled with every program and shares the program block with it,
  so every name of its own starts with "_"; only what a program reaches is
  emitted.  Generated programs leave global variables uninitialised, so the
  unit declares none: a file's state lives in a record on the heap, made by
  ASSIGN, and the console's input state in a heap record whose pointer is
  kept in the bytes of a string literal (see _INREC).

  A TEXT value is 0 for the console or the far pointer that NEW gave for the
  file's record, so its offset word is always 0.  READ and WRITE keep the
  file value in EDI between items, and INTR loads DI from the register
  record: _DOS therefore puts the low word of the file value there, which
  leaves EDI as it was for every TEXT value, the console's included. }

TYPE
  _TREGS = RECORD AX, BX, CX, DX, DI, SI, DS, FL: INTEGER END;
  _TFILE = RECORD
    MAGIC: INTEGER;                  { own address XOR _FILETAG once assigned }
    HANDLE: INTEGER;
    MODE: INTEGER;                   { 0 closed, 1 input, 2 output }
    POS, LEN: INTEGER;               { unread part of BUF is POS..LEN-1 }
    NAME: STRING;
    BUF: ARRAY [0..511] OF CHAR
  END;
  _PFILE = ^_TFILE;
  _PPFILE = ^_PFILE;
  _PINT = ^INTEGER;
  _PSMALL = ^SMALLINT;
  _PSHORT = ^SHORTINT;
  { Multi-precision natural number: cell 0 holds the count n of 16-bit
    limbs, cells 1..n the limbs, lowest first, top limb non-zero.  600 bits
    cover the largest value READREAL builds. }
  _BIG = ARRAY [0..40] OF INTEGER;

CONST
  _FILETAG = $2A7E5CB1;

{ INT 21h.  The parameters, declared last register first, lie in memory as
  the register record that INTR takes; DX is a far pointer whose segment
  goes to DS.  The result is AX afterwards, or minus the error code when
  DOS sets the carry flag. }
FUNCTION _DOS(FL, DS, SI, DI, DX, CX, BX, AX: INTEGER): INTEGER;
BEGIN
  DS := DX SHR 16;
  FL := $0202;                       { interrupts stay enabled afterwards }
  INTR($21, @AX);
  RESULT := AX AND $FFFF;
  IF (FL AND 1) <> 0 THEN RESULT := -RESULT
END;

{ Ends the program with exit code N after one line on standard error; MSG
  starts with the code's digits. }
PROCEDURE _RTERR(N: INTEGER; CONST MSG: STRING);
VAR B: STRING; I, J: INTEGER; PW: _PSMALL;
BEGIN
  B := 'Runtime error ';
  I := 14; J := 0;
  REPEAT B[I] := MSG[J]; INC(I); INC(J) UNTIL MSG[J] = #0;
  PW := @B[I]; PW^ := $0A0D;         { CR, LF in memory order }
  J := _DOS(0, 0, 0, 0, INTEGER(@B), I + 2, 2, $4000);
  J := _DOS(0, 0, 0, 0, 0, 0, 0, $4C00 + N)
END;

PROCEDURE _NUMERR;
BEGIN _RTERR(106, '106: Invalid numeric format') END;

{ The record of file value F, which must have been assigned.  WANT 1 or 2
  also requires it open for input or output, 3 open at all.  An
  unassigned TEXT variable holds whatever its memory held, so the record
  must carry the tag (for 0, the first interrupt vector is read, which
  never holds it). }
FUNCTION _FILEOF(F, WANT: INTEGER): _PFILE;
VAR P: _PFILE;
BEGIN
  P := _PFILE(F);
  IF P^.MAGIC <> (F XOR _FILETAG) THEN _RTERR(102, '102: File not assigned');
  IF WANT <> 0 THEN
    IF (P^.MODE AND WANT) = 0 THEN
      IF P^.MODE = 0 THEN _RTERR(103, '103: File not open')
      ELSE IF WANT = 1 THEN _RTERR(104, '104: File not open for input')
      ELSE _RTERR(105, '105: File not open for output');
  _FILEOF := P
END;

{ Writes N bytes from P with one DOS call, so that nothing waits in a
  buffer when the program ends. }
PROCEDURE _WR(F: INTEGER; P: POINTER; N: INTEGER);
VAR H: INTEGER; Q: _PFILE;
BEGIN
  H := 1;
  IF F <> 0 THEN BEGIN Q := _FILEOF(F, 2); H := Q^.HANDLE END;
  { Writing 0 bytes would truncate a file. }
  IF N > 0 THEN
    IF _DOS(0, 0, 0, F, INTEGER(P), N, H, $4000) < N THEN _RTERR(101, '101: Disk write error')
END;

PROCEDURE WRITESTRING(F, SIZE: INTEGER; CONST S: STRING);
VAR N: INTEGER;
BEGIN
  N := 0;
  WHILE N < SIZE DO
    IF S[N] = #0 THEN SIZE := N ELSE INC(N);
  _WR(F, @S, N)
END;

PROCEDURE WRITENEWLINE(F, ZERO: INTEGER);
VAR W: INTEGER;
BEGIN
  W := $0A0D;
  _WR(F, @W, 2)
END;

PROCEDURE WRITECH(F, ZERO, C: INTEGER);
BEGIN _WR(F, @C, 1) END;

PROCEDURE WRITEBOOLEAN(F, ZERO, B: INTEGER);
BEGIN
  IF B <> 0 THEN WRITESTRING(F, 4, 'TRUE') ELSE WRITESTRING(F, 5, 'FALSE')
END;

PROCEDURE WRITEINT(F, ZERO, X: INTEGER);
VAR B: ARRAY [0..11] OF CHAR; U, Q, I: INTEGER;
BEGIN
  U := X;
  IF X < 0 THEN U := -X;
  I := 11;
  { U is taken as unsigned, so that -2147483648 needs no special case. }
  REPEAT
    Q := (U SHR 1) DIV 5;
    B[I] := CHR(48 + U - Q * 10);
    U := Q; DEC(I)
  UNTIL U = 0;
  IF X < 0 THEN BEGIN B[I] := '-'; DEC(I) END;
  _WR(F, @B[I + 1], 11 - I)
END;

PROCEDURE WRITEPOINTER(F, ZERO, P: INTEGER);
VAR B: ARRAY [0..8] OF CHAR; I, K, D: INTEGER;
BEGIN
  B[4] := ':';
  K := 0;
  FOR I := 1 TO 8 DO BEGIN
    D := (P SHR 28) AND 15; P := P SHL 4;
    IF D > 9 THEN D := D + 7;
    B[K] := CHR(48 + D);
    INC(K);
    IF K = 4 THEN K := 5
  END;
  _WR(F, @B, 9)
END;

{ The input record of file value F.  The console's is made on first use;
  CELL is the one literal passed below, whose first four bytes hold its
  text until they hold the record's pointer, which has offset 0 and so
  never looks like that text. }
FUNCTION _INREC(F: INTEGER; CONST CELL: STRING): _PFILE;
VAR PC: _PPFILE; P: _PFILE;
BEGIN
  IF F = 0 THEN BEGIN
    PC := @CELL;
    IF INTEGER(PC^) = $4E524154 THEN BEGIN
      NEW(P);
      P^.HANDLE := 0; P^.MODE := 1; P^.POS := 0; P^.LEN := 0;
      PC^ := P
    END;
    _INREC := PC^
  END
  ELSE _INREC := _FILEOF(F, 1)
END;

{ The next byte of input F, or 26 at its end (a CHR(26) in the input ends
  it too, as DOS text files do).  HOW: 0 looks at it, 1 takes it, 2 first
  skips codes up to the blank (tabs and line ends among them), 3 steps over
  the current byte and looks at the one after it. }
FUNCTION _RD(F, HOW: INTEGER): INTEGER;
VAR P: _PFILE; C, N: INTEGER; AGAIN: BOOLEAN;
BEGIN
  P := _INREC(F, 'TARN');
  REPEAT
    IF P^.POS >= P^.LEN THEN BEGIN
      N := _DOS(0, 0, 0, F, INTEGER(@P^.BUF), 512, P^.HANDLE, $3F00);
      IF N < 0 THEN _RTERR(100, '100: Disk read error');
      P^.LEN := N; P^.POS := 0
    END;
    C := 26;
    IF P^.POS < P^.LEN THEN C := ORD(P^.BUF[P^.POS]) AND 255;
    AGAIN := FALSE;
    IF C <> 26 THEN BEGIN
      IF HOW = 1 THEN INC(P^.POS);
      IF HOW = 3 THEN BEGIN INC(P^.POS); HOW := 0; AGAIN := TRUE END;
      IF HOW = 2 THEN
        IF C <= 32 THEN BEGIN INC(P^.POS); AGAIN := TRUE END
    END
  UNTIL NOT AGAIN;
  _RD := C
END;

PROCEDURE READINT(F, SIZE: INTEGER; VAR X: INTEGER);
VAR C, V: INTEGER; NEG: BOOLEAN; PS: _PSHORT; PW: _PSMALL;
BEGIN
  C := _RD(F, 2);
  NEG := C = 45;
  IF (C = 45) OR (C = 43) THEN C := _RD(F, 3);
  IF (C < 48) OR (C > 57) THEN _NUMERR;
  V := 0;
  WHILE (C >= 48) AND (C <= 57) DO BEGIN
    V := V * 10 + C - 48;
    C := _RD(F, 3)
  END;
  IF NEG THEN V := -V;
  IF SIZE = 1 THEN BEGIN PS := @X; PS^ := V END
  ELSE IF SIZE = 2 THEN BEGIN PW := @X; PW^ := V END
  ELSE X := V
END;

PROCEDURE READCH(F, SIZE: INTEGER; VAR C: INTEGER);
VAR V: INTEGER; PS: _PSHORT;
BEGIN
  V := _RD(F, 1);
  IF SIZE = 1 THEN BEGIN PS := @C; PS^ := V END ELSE C := V
END;

PROCEDURE READSTRING(F, SIZE: INTEGER; VAR S: STRING);
VAR C, I: INTEGER;
BEGIN
  I := 0;
  C := _RD(F, 0);
  WHILE (C <> 13) AND (C <> 10) AND (C <> 26) AND (I < SIZE - 1) DO BEGIN
    S[I] := CHR(C); INC(I);
    C := _RD(F, 3)
  END;
  IF SIZE > 0 THEN S[I] := #0
END;

PROCEDURE READNEWLINE(F, ZERO: INTEGER);
VAR C: INTEGER;
BEGIN
  REPEAT C := _RD(F, 1) UNTIL (C = 10) OR (C = 26)
END;

FUNCTION EOF(F: TEXT): BOOLEAN;
BEGIN EOF := _RD(INTEGER(F), 0) = 26 END;

FUNCTION EOLN(F: TEXT): BOOLEAN;
VAR C: INTEGER;
BEGIN
  C := _RD(INTEGER(F), 0);
  EOLN := (C = 13) OR (C = 10) OR (C = 26)
END;

FUNCTION INPUT: TEXT;
BEGIN INPUT := TEXT(0) END;

FUNCTION OUTPUT: TEXT;
BEGIN OUTPUT := TEXT(0) END;

PROCEDURE _SHUT(P: _PFILE; F: INTEGER);
VAR N: INTEGER;
BEGIN
  IF P^.MODE <> 0 THEN BEGIN
    N := _DOS(0, 0, 0, F, 0, 0, P^.HANDLE, $3E00);
    P^.MODE := 0
  END
END;

PROCEDURE ASSIGN(VAR F: TEXT; CONST NAME: STRING);
VAR P: _PFILE; I: INTEGER;
BEGIN
  P := _PFILE(F);
  { A file assigned again keeps its record. }
  IF P^.MAGIC = (INTEGER(F) XOR _FILETAG) THEN _SHUT(P, INTEGER(F))
  ELSE BEGIN
    NEW(P);
    P^.MAGIC := INTEGER(P) XOR _FILETAG; P^.MODE := 0
  END;
  I := 0;
  WHILE (I < 80) AND (NAME[I] <> #0) DO BEGIN
    P^.NAME[I] := NAME[I]; INC(I)
  END;
  P^.NAME[I] := #0;
  F := TEXT(P)
END;

{ HOW: 1 RESET, 2 REWRITE, 3 APPEND.  An open file is closed first. }
PROCEDURE _OPEN(VAR F: TEXT; HOW: INTEGER);
VAR P: _PFILE; FV, H, N: INTEGER;
BEGIN
  FV := INTEGER(F);
  P := _FILEOF(FV, 0);
  _SHUT(P, FV);
  IF HOW = 2 THEN H := _DOS(0, 0, 0, FV, INTEGER(@P^.NAME), 0, 0, $3C00)
  ELSE H := _DOS(0, 0, 0, FV, INTEGER(@P^.NAME), 0, 0, $3D00 + HOW - 1);  { read only, or both }
  IF H < 0 THEN
    IF H = -2 THEN _RTERR(2, '2: File not found')
    ELSE IF H = -3 THEN _RTERR(3, '3: Path not found')
    ELSE IF H = -4 THEN _RTERR(4, '4: Too many open files')
    ELSE _RTERR(5, '5: File access denied');
  P^.HANDLE := H; P^.POS := 0; P^.LEN := 0;
  P^.MODE := 2;
  IF HOW = 1 THEN P^.MODE := 1;
  IF HOW = 3 THEN BEGIN
    { Text written after an end mark CHR(26) would be invisible to
      readers: look at the last byte and overwrite it if it is one. }
    N := _DOS(0, 0, 0, FV, -1, -1, H, $4202);
    N := _DOS(0, 0, 0, FV, INTEGER(@P^.BUF), 1, H, $3F00);
    IF N <> 1 THEN N := _DOS(0, 0, 0, FV, 0, 0, H, $4202)
    ELSE IF P^.BUF[0] = #26 THEN N := _DOS(0, 0, 0, FV, -1, -1, H, $4202)
  END
END;

PROCEDURE RESET(VAR F: TEXT);
BEGIN _OPEN(F, 1) END;

PROCEDURE REWRITE(VAR F: TEXT);
BEGIN _OPEN(F, 2) END;

PROCEDURE APPEND(VAR F: TEXT);
BEGIN _OPEN(F, 3) END;

PROCEDURE CLOSE(VAR F: TEXT);
VAR P: _PFILE;
BEGIN
  P := _FILEOF(INTEGER(F), 3);
  _SHUT(P, INTEGER(F))
END;

{ A := A * BASE^N + ADD, with ADD below 32768 unless A is 0. }
PROCEDURE _BNMUL(VAR A: _BIG; BASE, N, ADD: INTEGER);
VAR I, T, CH, CY, LAST: INTEGER;
BEGIN
  REPEAT
    { As many factors at once as keep a limb product below 2^31. }
    CH := 1;
    WHILE (N > 0) AND (CH * BASE <= 32768) DO BEGIN CH := CH * BASE; N := N - 1 END;
    CY := ADD; ADD := 0; LAST := A[0];
    FOR I := 1 TO LAST DO BEGIN
      T := A[I] * CH + CY;
      A[I] := T AND $FFFF; CY := T SHR 16
    END;
    WHILE CY <> 0 DO BEGIN
      A[0] := A[0] + 1; A[A[0]] := CY AND $FFFF; CY := CY SHR 16
    END
  UNTIL N = 0
END;

{ A := A + K * B for -9 <= K <= 10; the result must not be negative. }
PROCEDURE _BNADD(VAR A: _BIG; K: INTEGER; CONST B: _BIG);
VAR I, T, CY, N: INTEGER;
BEGIN
  N := B[0];
  WHILE A[0] < N DO BEGIN A[0] := A[0] + 1; A[A[0]] := 0 END;
  N := A[0]; CY := 0;
  FOR I := 1 TO N DO BEGIN
    { The offset keeps T positive, so that SHR works as a floor. }
    T := A[I] + CY + $100000;
    IF I <= B[0] THEN T := T + K * B[I];
    A[I] := T AND $FFFF; CY := (T SHR 16) - 16
  END;
  IF CY > 0 THEN BEGIN A[0] := A[0] + 1; A[A[0]] := CY END;
  WHILE (A[A[0]] = 0) AND (A[0] > 0) DO A[0] := A[0] - 1
END;

{ The sign of A + K * B - L * C, for -2 <= K <= 2 and 0 <= L <= 10. }
FUNCTION _BNCMP(CONST A: _BIG; K: INTEGER; CONST B: _BIG; L: INTEGER; CONST C: _BIG): INTEGER;
VAR I, N, T, CY, NZ: INTEGER;
BEGIN
  N := A[0];
  IF B[0] > N THEN N := B[0];
  IF C[0] > N THEN N := C[0];
  CY := 0; NZ := 0;
  FOR I := 1 TO N DO BEGIN
    T := CY + $100000;
    IF I <= A[0] THEN T := T + A[I];
    IF I <= B[0] THEN T := T + K * B[I];
    IF I <= C[0] THEN T := T - L * C[I];
    NZ := NZ OR (T AND $FFFF); CY := (T SHR 16) - 16
  END;
  IF CY < 0 THEN _BNCMP := -1
  ELSE IF (CY > 0) OR (NZ <> 0) THEN _BNCMP := 1
  ELSE _BNCMP := 0
END;

{ The shortest digit string that reads back as X, the one nearest to X
  among those (ties to an even last digit).  With the exact value
  V = R / S * 10^K and the neighbours' halfway points V - FM * U / S * 10^K
  and V + 2 * U / S * 10^K, digits are taken until the digit string, or the
  same string with its last digit raised, lies between the halfway points
  (on them too when X's mantissa is even, since they then round to X). }
PROCEDURE WRITEREAL(F, ZERO: INTEGER; X: REAL);
VAR
  PX: _PINT;
  BITS, EXPF, M, E2, E, K, VR, FM, ND, LO, HI, MID, J, P, Q, SH: INTEGER;
  INCL, LOW, HIGH: BOOLEAN;
  R, S, U: _BIG;
  DG: ARRAY [0..11] OF SHORTINT;
  B: ARRAY [0..23] OF CHAR;
BEGIN
  PX := @X; BITS := PX^;
  EXPF := (BITS SHR 23) AND 255;
  M := BITS AND $7FFFFF;
  IF EXPF = 255 THEN BEGIN
    IF M <> 0 THEN WRITESTRING(F, 3, 'NaN')
    ELSE IF BITS < 0 THEN WRITESTRING(F, 4, '-Inf')
    ELSE WRITESTRING(F, 3, 'Inf')
  END
  ELSE BEGIN
    VR := 0; K := 0;
    IF (EXPF <> 0) OR (M <> 0) THEN BEGIN
      FM := 2;
      IF (M = 0) AND (EXPF > 1) THEN FM := 1;  { the gap below is half as wide }
      IF EXPF = 0 THEN E2 := -151
      ELSE BEGIN M := M + $800000; E2 := EXPF - 152 END;
      INCL := (M AND 1) = 0;
      R[0] := 0; _BNMUL(R, 1, 0, 4 * M);
      S[0] := 0; _BNMUL(S, 1, 0, 1);
      U[0] := 0; _BNMUL(U, 1, 0, 1);
      IF E2 >= 0 THEN BEGIN _BNMUL(R, 2, E2, 0); _BNMUL(U, 2, E2, 0) END
      ELSE _BNMUL(S, 2, -E2, 0);
      { Scale by a guess of the decimal exponent, then make it exact:
        10^E <= V + 2U < 10^(E+1). }
      E := TRUNC(LN(M) * 0.4342945 + (E2 + 2) * 0.30103);
      IF E >= 0 THEN _BNMUL(S, 10, E, 0)
      ELSE BEGIN _BNMUL(R, 10, -E, 0); _BNMUL(U, 10, -E, 0) END;
      WHILE _BNCMP(R, 2, U, 10, S) >= 0 DO BEGIN _BNMUL(S, 10, 1, 0); E := E + 1 END;
      WHILE _BNCMP(R, 2, U, 1, S) < 0 DO BEGIN
        _BNMUL(R, 10, 1, 0); _BNMUL(U, 10, 1, 0); E := E - 1
      END;
      K := E;
      REPEAT
        LO := 0; HI := 9;
        WHILE LO < HI DO BEGIN
          MID := (LO + HI + 1) DIV 2;
          IF _BNCMP(R, 0, R, MID, S) >= 0 THEN LO := MID ELSE HI := MID - 1
        END;
        IF LO > 0 THEN _BNADD(R, -LO, S);
        VR := VR * 10 + LO;
        J := _BNCMP(R, -FM, U, 0, U);
        LOW := J < 0;
        IF INCL THEN LOW := J <= 0;
        J := _BNCMP(R, 2, U, 1, S);
        HIGH := J > 0;
        IF INCL THEN HIGH := J >= 0;
        IF NOT (LOW OR HIGH) THEN BEGIN
          _BNMUL(R, 10, 1, 0); _BNMUL(U, 10, 1, 0); K := K - 1
        END
      UNTIL LOW OR HIGH;
      IF LOW AND HIGH THEN BEGIN
        J := _BNCMP(R, 1, R, 1, S);
        IF (J > 0) OR ((J = 0) AND ((VR AND 1) = 1)) THEN VR := VR + 1
      END
      ELSE IF HIGH THEN VR := VR + 1;
      WHILE VR MOD 10 = 0 DO BEGIN VR := VR DIV 10; K := K + 1 END
    END;
    { DG[0] is the last digit, its place value 10^K; E is the first's. }
    ND := 0;
    REPEAT DG[ND] := VR MOD 10; VR := VR DIV 10; ND := ND + 1 UNTIL VR = 0;
    E := K + ND - 1;
    J := 0;
    IF BITS < 0 THEN BEGIN B[0] := '-'; J := 1 END;
    SH := E;
    IF (E >= -5) AND (E < 7) THEN SH := 0;
    { Places P = HI..LO of the digits shifted by 10^-SH, with at least one
      digit on each side of the point. }
    HI := E - SH; IF HI < 0 THEN HI := 0;
    LO := K - SH; IF LO > -1 THEN LO := -1;
    FOR P := HI DOWNTO LO DO BEGIN
      Q := P + SH - K;
      IF (Q >= 0) AND (Q < ND) THEN B[J] := CHR(48 + DG[Q]) ELSE B[J] := '0';
      J := J + 1;
      IF P = 0 THEN BEGIN B[J] := '.'; J := J + 1 END
    END;
    IF SH <> 0 THEN BEGIN
      B[J] := 'E';
      IF E < 0 THEN BEGIN B[J + 1] := '-'; E := -E END ELSE B[J + 1] := '+';
      B[J + 2] := CHR(48 + E DIV 10); B[J + 3] := CHR(48 + E MOD 10);
      J := J + 4
    END;
    _WR(F, @B, J)
  END
END;

{ Reads [sign] digits [. [digits]] [E [sign] digits] and rounds the exact
  value to the nearest single, ties to even.  120 significant digits are
  kept: every halfway point between two singles has fewer, so a dropped
  non-zero digit only has to count as a 1 after them.  A value that rounds
  beyond the largest single is error 106, as it cannot be represented;
  one below the smallest subnormal rounds to zero. }
PROCEDURE READREAL(F, ZERO: INTEGER; VAR X: REAL);
VAR
  C, D, K, P10, EX, ES, I, G, GN, EV, NB, Q, J, BITS: INTEGER;
  NEG, STICKY: BOOLEAN;
  DG: ARRAY [0..120] OF SHORTINT;
  R, S: _BIG;
  PX: _PINT;
  LEAD: REAL;
BEGIN
  C := _RD(F, 2);
  NEG := C = 45;
  IF (C = 45) OR (C = 43) THEN C := _RD(F, 3);
  IF (C < 48) OR (C > 57) THEN _NUMERR;
  { The value is 0.DG[0]DG[1]... * 10^P10, DG[0] non-zero. }
  K := 0; P10 := 0; STICKY := FALSE;
  WHILE (C >= 48) AND (C <= 57) DO BEGIN
    D := C - 48;
    IF (K > 0) OR (D > 0) THEN BEGIN
      IF K < 120 THEN BEGIN DG[K] := D; K := K + 1 END
      ELSE IF D > 0 THEN STICKY := TRUE;
      P10 := P10 + 1
    END;
    C := _RD(F, 3)
  END;
  IF C = 46 THEN BEGIN
    C := _RD(F, 3);
    WHILE (C >= 48) AND (C <= 57) DO BEGIN
      D := C - 48;
      IF (K = 0) AND (D = 0) THEN P10 := P10 - 1
      ELSE IF K < 120 THEN BEGIN DG[K] := D; K := K + 1 END
      ELSE IF D > 0 THEN STICKY := TRUE;
      C := _RD(F, 3)
    END
  END;
  IF (C = 69) OR (C = 101) THEN BEGIN
    C := _RD(F, 3);
    ES := 1;
    IF (C = 45) OR (C = 43) THEN BEGIN
      IF C = 45 THEN ES := -1;
      C := _RD(F, 3)
    END;
    IF (C < 48) OR (C > 57) THEN _NUMERR;
    EX := 0;
    WHILE (C >= 48) AND (C <= 57) DO BEGIN
      IF EX < 100000 THEN EX := EX * 10 + C - 48;
      C := _RD(F, 3)
    END;
    P10 := P10 + ES * EX
  END;
  BITS := 0;
  IF K > 0 THEN BEGIN
    IF P10 > 39 THEN _NUMERR;          { at least 1E39 }
    IF P10 > -46 THEN BEGIN            { else below 1E-46: zero }
      IF STICKY THEN BEGIN DG[K] := 1; K := K + 1 END;
      R[0] := 0; I := 0;
      WHILE I < K DO BEGIN
        G := 0; GN := 0;
        WHILE (GN < 4) AND (I < K) DO BEGIN
          G := G * 10 + DG[I]; GN := GN + 1; I := I + 1
        END;
        _BNMUL(R, 10, GN, G)
      END;
      S[0] := 0; _BNMUL(S, 1, 0, 1);
      EX := P10 - K;
      IF EX >= 0 THEN _BNMUL(R, 10, EX, 0) ELSE _BNMUL(S, 10, -EX, 0);
      { Scale by a guess of the binary exponent, then make it exact:
        S <= R < 2S, the value being R / S * 2^EV. }
      LEAD := DG[0];
      IF K > 1 THEN LEAD := LEAD + DG[1] * 0.1;
      EV := TRUNC((P10 - 1) * 3.3219281 + LN(LEAD) * 1.442695);
      IF EV >= 0 THEN _BNMUL(S, 2, EV, 0) ELSE _BNMUL(R, 2, -EV, 0);
      WHILE _BNCMP(R, 0, R, 2, S) >= 0 DO BEGIN _BNMUL(S, 2, 1, 0); EV := EV + 1 END;
      WHILE _BNCMP(R, 0, R, 1, S) < 0 DO BEGIN _BNMUL(R, 2, 1, 0); EV := EV - 1 END;
      IF EV > 127 THEN _NUMERR;
      NB := 24;                        { mantissa bits; fewer for subnormals }
      IF EV < -126 THEN NB := EV + 150;
      IF NB >= 0 THEN BEGIN
        Q := 0;
        IF NB = 0 THEN _BNMUL(S, 2, 1, 0);
        FOR I := 1 TO NB DO BEGIN
          IF I > 1 THEN _BNMUL(R, 2, 1, 0);
          Q := Q + Q;
          IF _BNCMP(R, 0, R, 1, S) >= 0 THEN BEGIN _BNADD(R, -1, S); Q := Q + 1 END
        END;
        { R / S is now the fraction below the last bit. }
        J := _BNCMP(R, 1, R, 1, S);
        IF (J > 0) OR ((J = 0) AND ((Q AND 1) = 1)) THEN Q := Q + 1;
        { A carry out of the mantissa lands in the exponent, as it should. }
        IF NB = 24 THEN BITS := (EV + 126) * $800000 + Q ELSE BITS := Q;
        IF BITS >= $7F800000 THEN _NUMERR
      END
    END
  END;
  IF NEG THEN BITS := BITS OR $80000000;
  PX := @X; PX^ := BITS
END;
