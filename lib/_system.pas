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
  leaves EDI as it was whenever it holds a TEXT value.

  The routines between $C- and $C+ run without the checks of -C: they
  index character arrays of any size through a STRING parameter, or look
  through a file value that may be 0 for the tag. }

TYPE
  _TFILE = RECORD
    MAGIC: INTEGER;                  { own address XOR _FILETAG once assigned }
    HANDLE: INTEGER;
    MODE: INTEGER;                   { 1 input, 2 output, 4 closed }
    POS, LEN: INTEGER;               { BUF[POS..LEN-1] is still unread }
    NAME: STRING;
    BUF: ARRAY [0..511] OF CHAR
  END;
  _PFILE = ^_TFILE;
  _PPFILE = ^_PFILE;
  _PINT = ^INTEGER;
  _PSMALL = ^SMALLINT;
  _PSHORT = ^SHORTINT;
  { Multi-precision natural number: cell 0 holds the count n of limbs,
    cells 1..n the limbs of four decimal digits, lowest first, top limb
    non-zero. }
  _BIG = ARRAY [0..40] OF INTEGER;
  { Decimal digits of a number, the first significant one in cell 1: cell
    I holds the digit of place E - I, E being given with it.  Cell 0 is 0,
    room for a carry, and so is every cell after the last digit (cell 128
    always, so that a scan may look at it). }
  _DIGS = ARRAY [0..128] OF SHORTINT;
  { The text of a number: a REAL has at most 192 characters (39 digits
    before the point, 150 after it), an INTEGER 11. }
  _RTEXT = ARRAY [0..199] OF CHAR;
  _ITEXT = ARRAY [0..11] OF CHAR;
  { The register record of INTR, for the library modules.  DI set to 0
    leaves EDI as it is whenever it holds a TEXT value (see above). }
  _REGS = RECORD AX, BX, CX, DX, DI, SI, DS, FL: INTEGER END;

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
  _DOS := (AX AND $FFFF) * (1 - 2 * (FL AND 1))   { carry: bit 0 }
END;

{ Ends the program with exit code N after one line on standard error; MSG
  starts with the code's digits. }
PROCEDURE _RTERR(N: INTEGER; CONST MSG: STRING);
VAR B: STRING; I: INTEGER; PW: _PSMALL;
BEGIN
  B := 'Runtime error ';
  I := 14;
  REPEAT B[I] := MSG[I - 14]; INC(I) UNTIL MSG[I - 14] = #0;
  PW := @B[I]; PW^ := $0A0D;         { CR, LF in memory order }
  I := _DOS(0, 0, 0, 0, INTEGER(@B), I + 2, 2, $4000);
  I := _DOS(0, 0, 0, 0, 0, 0, 0, $4C00 + N)
END;

PROCEDURE _NUMERR;
BEGIN _RTERR(106, '106: Invalid numeric format') END;

{$C-}
{ The record of file value F, which must have been assigned, in one of the
  modes of mask WANT: 1 input, 2 output, 3 either, 7 any.  An unassigned
  TEXT variable holds whatever its memory held, so the record must carry
  the tag (for 0, the first interrupt vector is read, which never holds
  it). }
FUNCTION _FILEOF(F, WANT: INTEGER): _PFILE;
VAR P: _PFILE;
BEGIN
  P := _PFILE(F);
  IF P^.MAGIC <> (F XOR _FILETAG) THEN _RTERR(102, '102: File not assigned');
  IF (P^.MODE AND WANT) = 0 THEN
    IF P^.MODE = 4 THEN _RTERR(103, '103: File not open')
    ELSE IF WANT = 1 THEN _RTERR(104, '104: File not open for input')
    ELSE _RTERR(105, '105: File not open for output');
  _FILEOF := P
END;
{$C+}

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

{$C-}
PROCEDURE WRITESTRING(F, SIZE: INTEGER; CONST S: STRING);
VAR N: INTEGER;
BEGIN
  N := 0;
  WHILE N < SIZE DO
    IF S[N] = #0 THEN SIZE := N ELSE INC(N);
  _WR(F, @S, N)
END;
{$C+}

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

{ The decimal text of X in B[I..11], I the result: for WRITE, the field
  widths and the modules. }
FUNCTION _INTCHARS(X: INTEGER; VAR B: _ITEXT): INTEGER;
VAR U, Q, I: INTEGER;
BEGIN
  U := X;
  IF X < 0 THEN U := -X;
  I := 12;
  { U is taken as unsigned, so that -2147483648 needs no case of its own. }
  REPEAT
    Q := (U SHR 1) DIV 5;
    DEC(I); B[I] := CHR(48 + U - Q * 10);
    U := Q
  UNTIL U = 0;
  IF X < 0 THEN BEGIN DEC(I); B[I] := #45 END;
  _INTCHARS := I
END;

PROCEDURE WRITEINT(F, ZERO, X: INTEGER);
VAR B: _ITEXT; I: INTEGER;
BEGIN
  I := _INTCHARS(X, B);
  _WR(F, @B[I], 12 - I)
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

FUNCTION _INP(F: INTEGER): _PFILE;
BEGIN _INP := _INREC(F, 'TARN') END;

{ The next byte of input P (file value F), or 26 at its end (a CHR(26) in
  the input ends it too, as DOS text files do).  HOW: 0 looks at it, 1
  takes it, 2 first skips codes up to the blank (tabs and line ends among
  them), 3 steps over the byte just looked at and looks at the next. }
FUNCTION _RD(P: _PFILE; F, HOW: INTEGER): INTEGER;
VAR C, N: INTEGER; AGAIN: BOOLEAN;
BEGIN
  IF HOW = 3 THEN INC(P^.POS);
  REPEAT
    IF P^.POS >= P^.LEN THEN BEGIN
      N := _DOS(0, 0, 0, F, INTEGER(@P^.BUF), 512, P^.HANDLE, $3F00);
      IF N < 0 THEN _RTERR(100, '100: Disk read error');
      P^.LEN := N; P^.POS := 0
    END;
    C := 26;
    IF P^.POS < P^.LEN THEN C := ORD(P^.BUF[P^.POS]);
    AGAIN := FALSE;
    IF HOW = 2 THEN
      IF C <= 32 THEN
        IF C <> 26 THEN BEGIN INC(P^.POS); AGAIN := TRUE END
  UNTIL NOT AGAIN;
  IF HOW = 1 THEN
    IF C <> 26 THEN INC(P^.POS);
  _RD := C
END;

PROCEDURE READINT(F, SIZE: INTEGER; VAR X: INTEGER);
VAR P: _PFILE; C, V: INTEGER; NEG: BOOLEAN; PS: _PSHORT; PW: _PSMALL;
BEGIN
  P := _INP(F);
  C := _RD(P, F, 2);
  NEG := C = 45;
  IF (C = 45) OR (C = 43) THEN C := _RD(P, F, 3);
  IF (C < 48) OR (C > 57) THEN _NUMERR;
  V := 0;
  WHILE (C >= 48) AND (C <= 57) DO BEGIN
    V := V * 10 + C - 48;
    C := _RD(P, F, 3)
  END;
  IF NEG THEN V := -V;
  IF SIZE = 1 THEN BEGIN PS := @X; PS^ := V END
  ELSE IF SIZE = 2 THEN BEGIN PW := @X; PW^ := V END
  ELSE X := V
END;

PROCEDURE READCH(F, SIZE: INTEGER; VAR C: INTEGER);
VAR V: INTEGER; PS: _PSHORT;
BEGIN
  V := _RD(_INP(F), F, 1);
  IF SIZE = 1 THEN BEGIN PS := @C; PS^ := V END ELSE C := V
END;

{$C-}
PROCEDURE READSTRING(F, SIZE: INTEGER; VAR S: STRING);
VAR P: _PFILE; C, I: INTEGER;
BEGIN
  P := _INP(F);
  I := 0;
  C := _RD(P, F, 0);
  WHILE (C <> 13) AND (C <> 10) AND (C <> 26) AND (I < SIZE - 1) DO BEGIN
    S[I] := CHR(C); INC(I);
    C := _RD(P, F, 3)
  END;
  IF SIZE > 0 THEN S[I] := #0
END;
{$C+}

PROCEDURE READNEWLINE(F, ZERO: INTEGER);
VAR P: _PFILE; C: INTEGER;
BEGIN
  P := _INP(F);
  REPEAT C := _RD(P, F, 1) UNTIL (C = 10) OR (C = 26)
END;

FUNCTION EOF(F: TEXT): BOOLEAN;
BEGIN EOF := _RD(_INP(INTEGER(F)), INTEGER(F), 0) = 26 END;

FUNCTION EOLN(F: TEXT): BOOLEAN;
VAR C: INTEGER;
BEGIN
  C := _RD(_INP(INTEGER(F)), INTEGER(F), 0);
  EOLN := (C = 13) OR (C = 10) OR (C = 26)
END;

FUNCTION INPUT: TEXT;
BEGIN INPUT := TEXT(0) END;

FUNCTION OUTPUT: TEXT;
BEGIN OUTPUT := TEXT(0) END;

PROCEDURE _SHUT(P: _PFILE; F: INTEGER);
VAR N: INTEGER;
BEGIN
  IF P^.MODE <> 4 THEN BEGIN
    N := _DOS(0, 0, 0, F, 0, 0, P^.HANDLE, $3E00);
    P^.MODE := 4
  END
END;

{$C-}
PROCEDURE ASSIGN(VAR F: TEXT; CONST NAME: STRING);
VAR P: _PFILE; I: INTEGER;
BEGIN
  P := _PFILE(F);
  { A file assigned again keeps its record. }
  IF P^.MAGIC = (INTEGER(F) XOR _FILETAG) THEN _SHUT(P, INTEGER(F))
  ELSE BEGIN
    NEW(P);
    P^.MAGIC := INTEGER(P) XOR _FILETAG; P^.MODE := 4
  END;
  I := 0;
  WHILE (I < 80) AND (NAME[I] <> #0) DO BEGIN
    P^.NAME[I] := NAME[I]; INC(I)
  END;
  P^.NAME[I] := #0;
  F := TEXT(P)
END;
{$C+}

{ HOW: 1 RESET, 2 REWRITE, 3 APPEND.  An open file is closed first. }
PROCEDURE _OPEN(VAR F: TEXT; HOW: INTEGER);
VAR P: _PFILE; FV, H, N: INTEGER;
BEGIN
  FV := INTEGER(F);
  P := _FILEOF(FV, 7);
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

{ REALs as text and back, exactly: every conversion works on the decimal
  digits of a single's exact value, or of a point halfway between two
  singles, which _DIGITS gives.  No quoted literals here, so that a
  program keeps its data segment. }

{ A := INIT * C^N, in limbs of four decimal digits. }
PROCEDURE _DMUL(VAR A: _BIG; C, N, INIT: INTEGER);
VAR I, T, CH, CY, LAST: INTEGER;
BEGIN
  A[0] := 0; CY := INIT;
  REPEAT
    WHILE CY <> 0 DO BEGIN
      INC(A[0]); A[A[0]] := CY MOD 10000; CY := CY DIV 10000
    END;
    CH := 1;
    WHILE (N > 0) AND (CH * C <= 131072) DO BEGIN CH := CH * C; DEC(N) END;
    LAST := A[0];
    FOR I := 1 TO LAST DO BEGIN
      T := A[I] * CH + CY;
      A[I] := T MOD 10000; CY := T DIV 10000
    END
  UNTIL (N = 0) AND (CY = 0)
END;

{ The digits of M * 2^E2 (M below 2^26) into D; the result is the place
  of D[0].  For E2 < 0 the number is M * 5^-E2 * 10^E2. }
FUNCTION _DIGITS(M, E2: INTEGER; VAR D: _DIGS): INTEGER;
VAR A: _BIG; I, J, K, L, N: INTEGER;
BEGIN
  IF E2 < 0 THEN _DMUL(A, 5, -E2, M) ELSE BEGIN _DMUL(A, 2, E2, M); E2 := 0 END;
  { L: the number of A's digits, which go to D[1..L] }
  L := A[0] * 4;
  IF L > 0 THEN BEGIN
    N := A[A[0]];
    WHILE N < 1000 DO BEGIN N := N * 10; DEC(L) END
  END;
  FILLCHAR(D, 129, 0);
  I := L;
  FOR J := 1 TO A[0] DO BEGIN
    N := A[J];
    FOR K := 1 TO 4 DO
      IF I > 0 THEN BEGIN D[I] := N MOD 10; N := N DIV 10; DEC(I) END
  END;
  _DIGITS := L + E2
END;

{ D rounded to its cells up to K, ties to even: up above a half, and at
  a half when the last digit kept is odd; or, for UNIT 1, one added in
  cell K.  A carry may reach cell 0. }
PROCEDURE _DROUND(VAR D: _DIGS; K, UNIT: INTEGER);
VAR I: INTEGER; UP: BOOLEAN;
BEGIN
  IF (K >= 0) AND (K < 127) THEN BEGIN
    UP := (D[K + 1] > 5) OR (UNIT = 1);
    IF D[K + 1] = 5 THEN BEGIN
      I := K + 2;
      WHILE (I < 128) AND (D[I] = 0) DO INC(I);
      UP := (I < 128) OR ((D[K] AND 1) = 1)
    END;
    FILLCHAR(D[K + 1], 127 - K, 0);
    IF UP THEN BEGIN
      WHILE D[K] = 9 DO BEGIN D[K] := 0; DEC(K) END;
      D[K] := D[K] + 1
    END
  END
END;

{ The sign of A - B, with exponents EA and EB: cell by cell when these
  are equal, else by them, the first digits being in cell 1. }
FUNCTION _DCMP(CONST A: _DIGS; EA: INTEGER; CONST B: _DIGS; EB: INTEGER): INTEGER;
VAR I: INTEGER;
BEGIN
  I := 0;
  WHILE (I < 128) AND (A[I] = B[I]) DO INC(I);
  I := A[I] - B[I];
  IF EA <> EB THEN I := EA - EB;
  _DCMP := I
END;

{ The digits of the finite single with bits BITS, whose sign is ignored,
  into DG, the place of DG[0] the result: V = 4M * 2^E2. }
FUNCTION _RDIGITS(BITS: INTEGER; VAR DG: _DIGS; VAR M, E2: INTEGER): INTEGER;
BEGIN
  E2 := (BITS SHR 23) AND 255;
  M := BITS AND $7FFFFF;
  IF E2 = 0 THEN E2 := -151 ELSE BEGIN M := M + $800000; E2 := E2 - 152 END;
  _RDIGITS := _DIGITS(4 * M, E2, DG)
END;

{ The text of the single with bits BITS into T, its length the result:
  NaN, Inf or -Inf, or the sign and the digits of DG (exponent E) shifted
  by 10^-SH at places down to LO (below -1 for decimals), from the first
  digit or the units, with a point after the units when LO < 0 and an
  exponent of two digits or more when SH is not 0. }
FUNCTION _PUTREAL(BITS: INTEGER; CONST DG: _DIGS; E, SH, LO: INTEGER; VAR T: _RTEXT): INTEGER;
VAR J, M, P, C: INTEGER;

  PROCEDURE PUT(C: INTEGER);
  BEGIN T[J] := CHR(C); INC(J) END;

BEGIN
  J := 0;
  M := BITS AND $7FFFFFFF;
  IF (BITS < 0) AND (M <= $7F800000) THEN PUT(45);
  IF M > $7F800000 THEN BEGIN PUT(78); PUT(97); PUT(78) END
  ELSE IF M = $7F800000 THEN BEGIN PUT(73); PUT(110); PUT(102) END
  ELSE BEGIN
    P := E - 1 - SH;
    IF DG[0] <> 0 THEN P := E - SH;
    IF P < 0 THEN P := 0;
    FOR P := P DOWNTO LO DO BEGIN
      { cell C, or cell 128, which is 0, outside the cells }
      C := E - P - SH;
      IF (C < 0) OR (C > 128) THEN C := 128;
      PUT(48 + DG[C]);
      IF (P = 0) AND (LO < 0) THEN PUT(46)
    END;
    IF SH <> 0 THEN BEGIN
      PUT(69);
      IF SH < 0 THEN BEGIN PUT(45); SH := -SH END ELSE PUT(43);
      PUT(48 + SH DIV 10); PUT(48 + SH MOD 10)
    END
  END;
  _PUTREAL := J
END;

{ WRITE's text of the single with bits BITS into T, its length the
  result: the shortest digits that read back, the nearest to the value
  among those (ties to an even last digit), in fixed notation for decimal
  exponents -5 to 6, else in scientific notation, at least one digit on
  each side of the point.  The single's neighbours' halfway points
  V - FM * 2^E2 and V + 2 * 2^E2 round to it too when M is even; the text
  is V rounded to the fewest digits that fall between them, or the number
  one unit above that when V's rounding falls below. }
FUNCTION _SHORTCHARS(BITS: INTEGER; VAR T: _RTEXT): INTEGER;
VAR
  M, E2, FM, N, I, E, EL, EU, SH, LO, A, B: INTEGER;
  INCL, OK: BOOLEAN;
  DG, DV, DL, DU: _DIGS;
BEGIN
  SH := 0; LO := -1; E := 1;
  FILLCHAR(DG, 129, 0);
  IF ((BITS AND $7F800000) <> $7F800000) AND ((BITS AND $7FFFFFFF) <> 0) THEN BEGIN
    E := _RDIGITS(BITS, DG, M, E2);
    FM := 2;
    IF (M = $800000) AND (E2 > -151) THEN FM := 1;   { the gap below is half as wide }
    INCL := (M AND 1) = 0;
    EL := _DIGITS(4 * M - FM, E2, DL);
    EU := _DIGITS(4 * M + 2, E2, DU);
    DV := DG;
    { No number of fewer digits than the halfway points have in common
      lies between them, but for the lower one itself. }
    N := 0;
    IF EL = EU THEN BEGIN
      WHILE DL[N] = DU[N] DO INC(N);
      I := N;
      WHILE (I < 128) AND (DL[I] = 0) DO INC(I);
      IF INCL AND (I = 128) THEN REPEAT DEC(N) UNTIL DL[N] <> 0;
      DEC(N)
    END;
    OK := FALSE;
    REPEAT
      INC(N);
      DG := DV;
      _DROUND(DG, N, 0);
      FOR I := 1 TO 2 DO
        IF NOT OK THEN BEGIN
          A := _DCMP(DG, E, DL, EL); B := _DCMP(DG, E, DU, EU);
          OK := ((A > 0) OR INCL AND (A = 0)) AND ((B < 0) OR INCL AND (B = 0));
          IF NOT OK THEN _DROUND(DG, N, 1)
        END
    UNTIL OK;
    { Scientific notation, digits shifted by 10^-SH, unless the first
      digit's place is -5 to 6; the last digit is in cell I, N at most. }
    I := N + 1;
    REPEAT DEC(I) UNTIL DG[I] <> 0;
    A := E - 1;
    IF DG[0] <> 0 THEN A := E;
    IF (A < -5) OR (A > 6) THEN SH := A;
    LO := E - I - SH; IF LO > -1 THEN LO := -1
  END;
  _SHORTCHARS := _PUTREAL(BITS, DG, E, SH, LO, T)
END;

{ The text of the single with bits BITS in fixed notation with D (0 to
  150) decimals, no point for 0, rounded from the exact value to nearest,
  ties to even, into T; its length the result. }
FUNCTION _FIXCHARS(BITS, D: INTEGER; VAR T: _RTEXT): INTEGER;
VAR M, E2, E: INTEGER; DG: _DIGS;
BEGIN
  E := _RDIGITS(BITS, DG, M, E2);
  _DROUND(DG, E + D, 0);
  _FIXCHARS := _PUTREAL(BITS, DG, E, 0, -D, T)
END;

{ The sign of 0.DG * 10^P10 (DG[1] not 0) less the point halfway between
  the single with bits B (positive) and the next one up. }
FUNCTION _HALFCMP(CONST DG: _DIGS; P10, B: INTEGER): INTEGER;
VAR M, E: INTEGER; H: _DIGS;
BEGIN
  M := B AND $7FFFFF; E := B SHR 23;
  IF E = 0 THEN E := -149 ELSE BEGIN M := M + $800000; E := E - 150 END;
  E := _DIGITS(2 * M + 1, E - 1, H);
  _HALFCMP := _DCMP(DG, P10, H, E)
END;

{ The bits of the single nearest to 0.DG * 10^P10 (DG[1] not 0), ties to
  even, or -1 when that is beyond the largest single.  A guess from the
  leading nine digits, off by a unit of the last place or two, moves to
  the single whose halfway points enclose the value. }
FUNCTION _DECBITS(CONST DG: _DIGS; P10: INTEGER): INTEGER;
VAR B, I, C, K: INTEGER; R, P: REAL; PR: _PINT;
BEGIN
  B := 0;
  IF P10 > 39 THEN B := -1                 { at least 1E39 }
  ELSE IF P10 > -46 THEN BEGIN             { else below 1E-46: zero }
    { The nine digits, exact, times 10^(P10 - 9) in steps of at most
      10^10, each power exact. }
    FOR I := 1 TO 9 DO B := B * 10 + DG[I];
    R := B;
    K := P10 - 9;
    REPEAT
      C := K;
      IF C < -10 THEN C := -10;
      IF C > 10 THEN C := 10;
      P := 1;
      FOR I := 1 TO ABS(C) DO P := P * 10;
      IF C < 0 THEN R := R / P ELSE R := R * P;
      K := K - C
    UNTIL K = 0;
    PR := @R; B := PR^;
    IF B > $7F7FFFFF THEN B := $7F7FFFFF;
    { Up while the value lies above the halfway point over B, else down
      while it lies below the one under B; a tie goes to the even one. }
    C := _HALFCMP(DG, P10, B);
    IF (C > 0) OR (C = 0) AND ((B AND 1) = 1) THEN
      REPEAT
        INC(B); C := -1;
        IF B < $7F800000 THEN C := _HALFCMP(DG, P10, B)
      UNTIL (C < 0) OR (C = 0) AND ((B AND 1) = 0)
    ELSE
      REPEAT
        C := 1;
        IF B > 0 THEN C := _HALFCMP(DG, P10, B - 1);
        IF (C < 0) OR (C = 0) AND ((B AND 1) = 1) THEN DEC(B) ELSE C := 2
      UNTIL C = 2;
    IF B = $7F800000 THEN B := -1
  END;
  _DECBITS := B
END;

{ Reads [sign] digits [. [digits]] [E [sign] digits] and rounds the exact
  value to the nearest single, ties to even.  120 significant digits are
  kept: every halfway point between two singles has fewer, so a dropped
  non-zero digit only has to count as a 1 after them.  A value that rounds
  beyond the largest single is error 106, as it cannot be represented;
  one below the smallest subnormal rounds to zero. }
PROCEDURE READREAL(F, ZERO: INTEGER; VAR X: REAL);
VAR
  C, K, P10, EX, ES, BITS: INTEGER;
  NEG, FRAC: BOOLEAN;
  DG: _DIGS;
  PX: _PINT;
  IP: _PFILE;
BEGIN
  IP := _INP(F);
  C := _RD(IP, F, 2);
  NEG := C = 45;
  IF (C = 45) OR (C = 43) THEN C := _RD(IP, F, 3);
  IF (C < 48) OR (C > 57) THEN _NUMERR;
  { The value is 0.DG[1]DG[2]... * 10^P10, DG[1] non-zero. }
  FILLCHAR(DG, 129, 0);
  K := 0; P10 := 0; FRAC := FALSE;
  WHILE (C >= 48) AND (C <= 57) OR (C = 46) AND NOT FRAC DO BEGIN
    IF C = 46 THEN FRAC := TRUE
    ELSE IF (K = 0) AND (C = 48) THEN BEGIN IF FRAC THEN DEC(P10) END
    ELSE BEGIN
      IF K < 120 THEN BEGIN INC(K); DG[K] := C - 48 END
      ELSE IF C > 48 THEN DG[121] := 1;
      IF NOT FRAC THEN INC(P10)
    END;
    C := _RD(IP, F, 3)
  END;
  IF (C = 69) OR (C = 101) THEN BEGIN
    C := _RD(IP, F, 3);
    ES := 1;
    IF (C = 45) OR (C = 43) THEN BEGIN
      IF C = 45 THEN ES := -1;
      C := _RD(IP, F, 3)
    END;
    IF (C < 48) OR (C > 57) THEN _NUMERR;
    EX := 0;
    WHILE (C >= 48) AND (C <= 57) DO BEGIN
      IF EX < 100000 THEN EX := EX * 10 + C - 48;
      C := _RD(IP, F, 3)
    END;
    P10 := P10 + ES * EX
  END;
  BITS := 0;
  IF K > 0 THEN BITS := _DECBITS(DG, P10);
  IF BITS < 0 THEN _NUMERR;
  IF NEG THEN BITS := BITS OR $80000000;
  PX := @X; PX^ := BITS
END;

{ Numbers as text, for the library modules (Strings' conversions, Crt's
  screen output). }

PROCEDURE _INTTEXT(N: INTEGER; VAR S: STRING);
VAR B: _ITEXT; I, K: INTEGER;
BEGIN
  I := _INTCHARS(N, B);
  K := 0;
  WHILE I < 12 DO BEGIN S[K] := B[I]; INC(K); INC(I) END;
  S[K] := #0
END;

{ WRITE's text of X as a STRING. }
PROCEDURE _SHORTREAL(X: REAL; VAR S: STRING);
VAR PX: _PINT; T: _RTEXT; I, N: INTEGER;
BEGIN
  PX := @X;
  N := _SHORTCHARS(PX^, T);
  FOR I := 0 TO N - 1 DO S[I] := T[I];
  S[N] := #0
END;

{ R in fixed notation with DECIMALS (0 or more, at most 80 taken) digits
  after the point as a STRING, cut at 80 characters. }
PROCEDURE _FIXEDREAL(R: REAL; Decimals: INTEGER; VAR S: STRING);
VAR PX: _PINT; T: _RTEXT; I, N: INTEGER;
BEGIN
  PX := @R;
  IF Decimals > 80 THEN Decimals := 80;
  N := _FIXCHARS(PX^, Decimals, T);
  IF N > 80 THEN N := 80;
  FOR I := 0 TO N - 1 DO S[I] := T[I];
  S[N] := #0
END;

{ Field widths, WRITE(x : W) and WRITE(r : W : D).  A field is the item's
  own text after as many blanks as make it W characters; a text longer
  than W is written whole.  These routines use no quoted literals, so that
  a program without widths keeps its data segment. }

{ The blanks in front of a text of LEN characters in a field of W. }
PROCEDURE _WRITEPAD(F, W, LEN: INTEGER);
VAR B: ARRAY [0..31] OF CHAR;
BEGIN
  W := W - LEN;
  IF W > 0 THEN BEGIN
    FILLCHAR(B, 32, #32);
    WHILE W > 32 DO BEGIN _WR(F, @B, 32); W := W - 32 END;
    _WR(F, @B, W)
  END
END;

PROCEDURE _WRITEINTW(F, ZERO, X, W: INTEGER);
VAR B: _ITEXT; I: INTEGER;
BEGIN
  I := _INTCHARS(X, B);
  _WRITEPAD(F, W, 12 - I);
  _WR(F, @B[I], 12 - I)
END;

PROCEDURE _WRITEBOOLW(F, ZERO, B, W: INTEGER);
BEGIN
  IF B <> 0 THEN _WRITEPAD(F, W, 4) ELSE _WRITEPAD(F, W, 5);
  WRITEBOOLEAN(F, 0, B)
END;

PROCEDURE _WRITECHW(F, ZERO, C, W: INTEGER);
BEGIN _WRITEPAD(F, W, 1); WRITECH(F, 0, C) END;

PROCEDURE _WRITEPTRW(F, ZERO, P, W: INTEGER);
BEGIN _WRITEPAD(F, W, 9); WRITEPOINTER(F, 0, P) END;

{$C-}
PROCEDURE _WRITESTRW(F, SIZE: INTEGER; CONST S: STRING; W: INTEGER);
VAR N: INTEGER;
BEGIN
  N := 0;
  WHILE N < SIZE DO
    IF S[N] = #0 THEN SIZE := N ELSE INC(N);
  _WRITEPAD(F, W, N);
  WRITESTRING(F, N, S)
END;
{$C+}

PROCEDURE _WRITEREALW(F, ZERO: INTEGER; X: REAL; W: INTEGER);
VAR PX: _PINT; T: _RTEXT; N: INTEGER;
BEGIN
  PX := @X;
  N := _SHORTCHARS(PX^, T);
  _WRITEPAD(F, W, N);
  _WR(F, @T, N)
END;

PROCEDURE WRITEREAL(F, ZERO: INTEGER; X: REAL);
BEGIN _WRITEREALW(F, 0, X, 0) END;

{ Past 150 decimals every digit is a 0, the exact value having no more. }
PROCEDURE _WRITEREALF(F, ZERO: INTEGER; X: REAL; W, D: INTEGER);
VAR PX: _PINT; T: _RTEXT; N, Z: INTEGER;
BEGIN
  PX := @X;
  Z := 0;
  IF D < 0 THEN D := 0;
  IF D > 150 THEN BEGIN Z := D - 150; D := 150 END;
  N := _FIXCHARS(PX^, D, T);
  IF T[N - 1] > #57 THEN Z := 0;           { NaN, Inf }
  _WRITEPAD(F, W, N + Z);
  _WR(F, @T, N);
  WHILE Z > 0 DO BEGIN WRITECH(F, 0, 48); DEC(Z) END
END;
