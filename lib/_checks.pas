{ TARN check unit: compiled after the system unit when a program is
  compiled with -C.

  A failed check ends in _CHKERR with the error number and a code address
  in the failing statement.  The compiler routes the system unit's _RTERR
  to _RTERRC, which finds the statement of the program that called into the
  system unit by following the frames.  Both look the address up in the
  line table that the compiler puts at the end of the code segment:

    the texts of the messages, each ending in a zero byte;
    file records: a byte, 1 for the compiler's own units, and the name;
    entries: dw code offset, dw line; a line 0 starts a file and is
             followed by dw the code offset of its record, a line 0FFFFh
             by dd the line; dw 0FFFFh in place of an offset ends;
    the last six bytes of the code: dw the texts' offset, dw the entries'
             offset, dw the code's size in paragraphs.

  The texts live there so that -C takes no room from the program's data.
  The unit runs without checks: a check failing here would start over. }
{$C-}

TYPE
  _ERRBUF = ARRAY [0..199] OF CHAR;

{ The word at far address P. }
FUNCTION _CW(P: INTEGER): INTEGER;
VAR Q: _PSMALL;
BEGIN
  Q := _PSMALL(P);
  _CW := Q^ AND $FFFF
END;

{ The far address of the code segment's start; T and X receive those of
  the line table and of the texts.  The code ends right below the data
  segment, whose paragraph LIT gives. }
FUNCTION _CSEG(CONST LIT: STRING; VAR T, X: INTEGER): INTEGER;
VAR D, C: INTEGER;
BEGIN
  D := (INTEGER(@LIT) SHR 16 - 1) SHL 16;
  C := D + $10000 - _CW(D + 14) SHL 16;
  T := C + _CW(D + 12);
  X := C + _CW(D + 10);
  _CSEG := C
END;

{ The same from the data segment, through the unit's one literal: the
  text of a message may lie in the stack segment. }
FUNCTION _CODESEG(VAR T, X: INTEGER): INTEGER;
BEGIN _CODESEG := _CSEG('', T, X) END;

{ The line of the statement at code offset A (0 if none comes before it),
  from the entries at far address P of code segment C; F receives the far
  address of its file's record. }
FUNCTION _LINEOF(C, P, A: INTEGER; VAR F: INTEGER): INTEGER;
VAR W, L, G: INTEGER;
BEGIN
  L := 0; G := 0; F := 0;
  WHILE _CW(P) <= A DO BEGIN
    W := _CW(P + 2);
    IF W = 0 THEN BEGIN G := C + _CW(P + 4); P := P + 6 END
    ELSE IF W = $FFFF THEN BEGIN L := _CW(P + 4) + _CW(P + 6) SHL 16; F := G; P := P + 8 END
    ELSE BEGIN L := W; F := G; P := P + 4 END
  END;
  _LINEOF := L
END;

{ Appends the bytes at far address P up to a zero byte. }
PROCEDURE _PUT(VAR B: _ERRBUF; VAR I: INTEGER; P: INTEGER);
VAR C: INTEGER;
BEGIN
  REPEAT C := _CW(P) AND 255; B[I] := CHR(C); INC(I); INC(P) UNTIL C = 0;
  DEC(I)
END;

PROCEDURE _PUTNUM(VAR B: _ERRBUF; VAR I: INTEGER; N: INTEGER);
VAR D: ARRAY [0..9] OF CHAR; K: INTEGER;
BEGIN
  K := 0;
  REPEAT D[K] := CHR(48 + N MOD 10); N := N DIV 10; INC(K) UNTIL N = 0;
  REPEAT DEC(K); B[I] := D[K]; INC(I) UNTIL K = 0
END;

{ The far address of the text after the first K texts at far address X. }
FUNCTION _TEXT(X, K: INTEGER): INTEGER;
BEGIN
  WHILE K > 0 DO BEGIN
    IF (_CW(X) AND 255) = 0 THEN DEC(K);
    INC(X)
  END;
  _TEXT := X
END;

{ Writes "Runtime error N at FILE(LINE): " and a text on standard error,
  then ends the program with exit code N.  MSG is the far address of the
  text, or below 8 the number of one of the compiler's texts. }
PROCEDURE _RTOUT(N, A, MSG: INTEGER);
VAR B: _ERRBUF; I, C, T, X, L, F: INTEGER;
BEGIN
  C := _CODESEG(T, X);
  IF (MSG >= 0) AND (MSG < 8) THEN MSG := _TEXT(X, MSG);
  L := _LINEOF(C, T, A AND $FFFF, F);
  I := 0;
  _PUT(B, I, X);
  _PUTNUM(B, I, N);
  IF L > 0 THEN BEGIN
    _PUT(B, I, _TEXT(X, 1));
    _PUT(B, I, F + 1);
    B[I] := #40; INC(I);
    _PUTNUM(B, I, L);
    B[I] := #41; INC(I)
  END;
  B[I] := #58; B[I + 1] := #32; I := I + 2;
  _PUT(B, I, MSG);
  B[I] := #13; B[I + 1] := #10;
  I := _DOS(0, 0, 0, 0, INTEGER(@B), I + 2, 2, $4000);
  I := _DOS(0, 0, 0, 0, 0, 0, 0, $4C00 + N)
END;

{ A failed check: N and the failing code address A.  The texts of errors
  200 to 204 follow the two of the line's frame. }
PROCEDURE _CHKERR(N, A: INTEGER);
VAR K: INTEGER;
BEGIN
  _RTOUT(N, A, N - 198)
END;

{ _RTERR of the system unit: MSG starts with the error's digits and ": ".
  The line named is that of the first caller outside the compiler's own
  units.  BP, the first variable, lies 4 bytes below the frame's base,
  which holds the caller's frame, and the return address above it; the
  parameters' place depends on whether the call passed a static link. }
PROCEDURE _RTERRC(N: INTEGER; CONST MSG: STRING);
VAR BP, A, F, K, C, T, X: INTEGER;
BEGIN
  C := _CODESEG(T, X);
  BP := INTEGER(@BP) + 4;
  K := 0;
  REPEAT
    A := _CW(BP + 4) - 1;
    BP := (BP SHR 16) SHL 16 + _CW(BP);
    INC(K)
  UNTIL (_LINEOF(C, T, A, F) = 0) OR ((_CW(F) AND 255) = 0) OR (K = 64);
  K := 0;
  WHILE MSG[K] <> #58 DO INC(K);
  _RTOUT(N, A, INTEGER(@MSG) + K + 2)
END;
{ _BADPTR of the system unit: a release of what the heap did not give out
  is error 204, with the line of the program's DISPOSE or FREEMEM. }
PROCEDURE _BADPTRC;
BEGIN _HEAPERR(204) END;
{$C+}
