{ TARN check unit: compiled after the system unit when a program is
  compiled with -C.

  A failed check ends in _CHKERR with the error number and a code address
  in the failing statement.  The compiler routes the system unit's _RTERR
  to _RTERRC, which finds the statement of the program that called into the
  system unit by following the frames.  Both look the address up in the
  line table that the compiler puts at the end of the code segment:

    file records: a byte, 1 for the compiler's own units, and the name;
    entries: dw code offset, dw line; a line 0 starts a file and is
             followed by dw the code offset of its record; dw 0FFFFh ends;
    the last four bytes of the code: dw the entries' offset, dw the code's
             size in paragraphs.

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

{ The code segment, and in T the line table's offset in it.  The code ends
  right below the data segment, whose paragraph any literal gives. }
FUNCTION _CSEG(CONST LIT: STRING; VAR T: INTEGER): INTEGER;
VAR D: INTEGER;
BEGIN
  D := INTEGER(@LIT) SHR 16;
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

PROCEDURE _PUT(VAR B: _ERRBUF; VAR I: INTEGER; CONST S: STRING; K: INTEGER);
BEGIN
  WHILE S[K] <> #0 DO BEGIN B[I] := S[K]; INC(I); INC(K) END
END;

PROCEDURE _PUTNUM(VAR B: _ERRBUF; VAR I: INTEGER; N: INTEGER);
VAR D: ARRAY [0..9] OF CHAR; K: INTEGER;
BEGIN
  K := 0;
  REPEAT D[K] := CHR(48 + N MOD 10); N := N DIV 10; INC(K) UNTIL N = 0;
  REPEAT DEC(K); B[I] := D[K]; INC(I) UNTIL K = 0
END;

{ Writes "Runtime error N at FILE(LINE): " and MSG from its character K on
  standard error, then ends the program with exit code N. }
PROCEDURE _RTOUT(N, A: INTEGER; CONST MSG: STRING; K: INTEGER);
VAR B: _ERRBUF; I, CS, T, L, F, C: INTEGER;
BEGIN
  CS := _CSEG('', T);
  L := _LINEOF(CS, T, A AND $FFFF, F);
  I := 0;
  _PUT(B, I, 'Runtime error ', 0);
  _PUTNUM(B, I, N);
  IF L > 0 THEN BEGIN
    _PUT(B, I, ' at ', 0);
    INC(F);
    C := _CW(CS, F) AND 255;
    WHILE C <> 0 DO BEGIN B[I] := CHR(C); INC(I); INC(F); C := _CW(CS, F) AND 255 END;
    B[I] := '('; INC(I);
    _PUTNUM(B, I, L);
    B[I] := ')'; INC(I)
  END;
  _PUT(B, I, ': ', 0);
  _PUT(B, I, MSG, K);
  B[I] := #13; B[I + 1] := #10;
  I := _DOS(0, 0, 0, 0, INTEGER(@B), I + 2, 2, $4000);
  I := _DOS(0, 0, 0, 0, 0, 0, 0, $4C00 + N)
END;

{ A failed check: N and the failing code address A. }
PROCEDURE _CHKERR(N, A: INTEGER);
BEGIN
  IF N = 200 THEN _RTOUT(N, A, 'Division by zero', 0)
  ELSE IF N = 201 THEN _RTOUT(N, A, 'Range check error', 0)
  ELSE IF N = 202 THEN _RTOUT(N, A, 'Stack overflow', 0)
  ELSE IF N = 203 THEN _RTOUT(N, A, 'Heap overflow', 0)
  ELSE IF N = 204 THEN _RTOUT(N, A, 'Invalid pointer operation', 0)
  ELSE _RTOUT(N, A, 'No matching CASE label', 0)
END;

{ _RTERR of the system unit: MSG starts with the error's digits and ": ".
  The line named is that of the first caller outside the compiler's own
  units; N is the first of two parameters, 16 bytes above the frame's
  base, which holds the caller's frame, and the return address above it. }
PROCEDURE _RTERRC(N: INTEGER; CONST MSG: STRING);
VAR BP, A, F, K, CS, T: INTEGER; PW: _PSMALL;
BEGIN
  CS := _CSEG('', T);
  BP := INTEGER(@N) - 16;
  K := 0;
  REPEAT
    PW := _PSMALL(BP + 4); A := (PW^ AND $FFFF) - 1;
    PW := _PSMALL(BP); BP := (BP SHR 16) SHL 16 + (PW^ AND $FFFF);
    INC(K)
  UNTIL (_LINEOF(CS, T, A, F) = 0) OR ((_CW(CS, F) AND 255) = 0) OR (K = 64);
  K := 0;
  WHILE MSG[K] <> ':' DO INC(K);
  _RTOUT(N, A, MSG, K + 2)
END;
{$C+}
