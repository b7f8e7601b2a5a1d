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
             followed by dw the code offset of its record; dw 0FFFFh ends;
    the last six bytes of the code: dw the texts' offset, dw the entries'
             offset, dw the code's size in paragraphs.

  The texts live there so that -C takes no room from the program's data.
  The unit runs without checks: a check failing here would start over. }
{$C-}

TYPE
  _ERRBUF = ARRAY [0..199] OF CHAR;

{ The word at offset OFS of segment SEG. }
FUNCTION _CW(SEG, OFS: INTEGER): INTEGER;
VAR P: _PSMALL;
BEGIN
  P := _PSMALL(SEG SHL 16 + (OFS AND $FFFF));
  _CW := P^ AND $FFFF
END;

{ The code segment; T and X receive the offsets of the line table and the
  texts in it.  The code ends right below the data segment, whose
  paragraph LIT gives. }
FUNCTION _CSEG(CONST LIT: STRING; VAR T, X: INTEGER): INTEGER;
VAR D: INTEGER;
BEGIN
  D := INTEGER(@LIT) SHR 16;
  X := _CW(D - 1, 10);
  T := _CW(D - 1, 12);
  _CSEG := D - _CW(D - 1, 14)
END;

{ The line of the statement at code offset A (0 if none comes before it);
  FREC receives the offset of its file's record. }
FUNCTION _LINEOF(CS, P, A: INTEGER; VAR FREC: INTEGER): INTEGER;
VAR O, W, L, F: INTEGER;
BEGIN
  L := 0; F := 0; FREC := 0;
  O := _CW(CS, P);
  WHILE O <= A DO BEGIN
    W := _CW(CS, P + 2);
    IF W = 0 THEN BEGIN F := _CW(CS, P + 4); P := P + 6 END
    ELSE BEGIN L := W; FREC := F; P := P + 4 END;
    O := _CW(CS, P)
  END;
  _LINEOF := L
END;

{ Appends the bytes at far address P up to a zero byte. }
PROCEDURE _PUT(VAR B: _ERRBUF; VAR I: INTEGER; P: INTEGER);
VAR C: INTEGER;
BEGIN
  C := _CW(P SHR 16, P) AND 255;
  WHILE C <> 0 DO BEGIN
    B[I] := CHR(C); INC(I); INC(P);
    C := _CW(P SHR 16, P) AND 255
  END
END;

PROCEDURE _PUTNUM(VAR B: _ERRBUF; VAR I: INTEGER; N: INTEGER);
VAR D: ARRAY [0..9] OF CHAR; K: INTEGER;
BEGIN
  K := 0;
  REPEAT D[K] := CHR(48 + N MOD 10); N := N DIV 10; INC(K) UNTIL N = 0;
  REPEAT DEC(K); B[I] := D[K]; INC(I) UNTIL K = 0
END;

{ The far address of text K of the code segment CS, whose texts start at X. }
FUNCTION _TEXT(CS, X, K: INTEGER): INTEGER;
BEGIN
  WHILE K > 0 DO BEGIN
    WHILE (_CW(CS, X) AND 255) <> 0 DO INC(X);
    INC(X); DEC(K)
  END;
  _TEXT := CS SHL 16 + X
END;

{ Writes "Runtime error N at FILE(LINE): " and the text at far address
  MSG on standard error, then ends the program with exit code N. }
PROCEDURE _RTOUT(N, A, MSG: INTEGER);
VAR B: _ERRBUF; I, CS, T, X, L, F: INTEGER;
BEGIN
  CS := _CSEG('', T, X);
  L := _LINEOF(CS, T, A AND $FFFF, F);
  I := 0;
  _PUT(B, I, _TEXT(CS, X, 0));
  _PUTNUM(B, I, N);
  IF L > 0 THEN BEGIN
    _PUT(B, I, _TEXT(CS, X, 1));
    _PUT(B, I, CS SHL 16 + F + 1);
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
  200 to 204 and 209 follow the two of the line's frame. }
PROCEDURE _CHKERR(N, A: INTEGER);
VAR CS, T, X, K: INTEGER;
BEGIN
  CS := _CSEG('', T, X);
  K := N - 198;
  IF N = 209 THEN K := 7;
  _RTOUT(N, A, _TEXT(CS, X, K))
END;

{ _RTERR of the system unit: MSG starts with the error's digits and ": ".
  The line named is that of the first caller outside the compiler's own
  units; N is the first of two parameters, 16 bytes above the frame's
  base, which holds the caller's frame, and the return address above it. }
PROCEDURE _RTERRC(N: INTEGER; CONST MSG: STRING);
VAR BP, A, F, K, CS, T, X: INTEGER; PW: _PSMALL;
BEGIN
  CS := _CSEG(MSG, T, X);
  BP := INTEGER(@N) - 16;
  K := 0;
  REPEAT
    PW := _PSMALL(BP + 4); A := (PW^ AND $FFFF) - 1;
    PW := _PSMALL(BP); BP := (BP SHR 16) SHL 16 + (PW^ AND $FFFF);
    INC(K)
  UNTIL (_LINEOF(CS, T, A, F) = 0) OR ((_CW(CS, F) AND 255) = 0) OR (K = 64);
  K := 0;
  WHILE MSG[K] <> #58 DO INC(K);
  _RTOUT(N, A, INTEGER(@MSG) + K + 2)
END;
{$C+}
