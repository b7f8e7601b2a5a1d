{ TARN system unit: console and text-file input and output.

  It is compiled with every program and shares the program block with it,
  so every name of its own starts with "_"; only what a program reaches is
  emitted.  Generated programs leave global variables uninitialised, so the
  unit declares none: a file's state lives in a record in DOS memory, made
  by ASSIGN, and the console's input state in another, whose segment is
  kept in the bytes of a string literal with the heap's (see _CELL).

  A TEXT value is 0 for the console or the far pointer to the file's
  record, which has a DOS block of its own, so its offset word is always 0.  READ and WRITE keep the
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
    cells 1..n the limbs, lowest first, top limb non-zero.  The limbs are
    16-bit for READREAL (600 bits cover the largest value it builds) and
    of four decimal digits for WRITEREAL. }
  _BIG = ARRAY [0..40] OF INTEGER;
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

PROCEDURE WRITEINT(F, ZERO, X: INTEGER);
VAR B: ARRAY [0..11] OF CHAR; U, Q, I: INTEGER;
BEGIN
  U := X;
  IF X < 0 THEN U := -X;
  I := 11;
  { U is taken as unsigned, so that -2147483648 needs no case of its own. }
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

{ The heap.  NEW, GETMEM and their releases hand out pieces of arenas,
  DOS blocks of up to 64 KB taken as they are needed, so that small
  records make no DOS call.  A piece is a chunk: a word of its size in
  bytes (a multiple of 4) with bit 0 set while it is in use and bit 1
  while the chunk before it is, then a check word (its offset XOR its
  segment XOR _CHUNKTAG) while in use, and the program's bytes; the
  pointer given out is the address after those 4 bytes.  A free chunk
  keeps its size in its last word too, and in the words after it the
  offsets of the next and the previous free chunk of its bin, so that it
  is merged with free neighbours at once.  Bins hold the free chunks of
  each size below 256 bytes, and bin 0 the larger ones.

  A released chunk of fewer than _QUICK * 4 bytes waits on a quick list
  of its size instead, still marked in use for its neighbours and its
  check word inverted, so that a record that is freed and made again
  costs a few words' writes.  An arena's quick lists are merged into its
  bins when it has no room for a request otherwise, and for MAXAVAIL.

  An arena starts with 90 words: the next arena's segment, its own tag
  (segment XOR _ARENATAG), the offset of its end mark (a chunk of size 0
  in use), its free bytes (quick chunks counted), in words 4 to 7 a bit
  for each bin that holds a chunk, from word 8 on the heads of its 64
  bins, in word 72 the number of its quick chunks, and in words 74 to 89
  the heads of its quick lists.

  Requests of more than _BIGLIMIT bytes, and the unit's own records, whose
  offset must be 0 (see the heading), get a DOS block of their own whose
  first paragraph holds _BIGTAG and the block's segment XOR _BIGTAG; the
  pointer is the paragraph after it, segment:0000.

  The first arena's segment is the low word of the unit's one cell of
  state (see _CELL).  The heap runs without the checks of -C, which would
  take its 16-bit words for signed numbers. }

CONST
  _ARENATAG = $4A3D;
  _CHUNKTAG = $3C5A;
  _BIGTAG = $6B1D;
  _BIGLIMIT = 16384;
  _ARENAHDR = 180;
  _QUICK = 18;

TYPE
  _HWORDS = ARRAY [0..32766] OF SMALLINT;  { the words of an arena: a type stops short of 64 KB }
  _PHWORDS = ^_HWORDS;
  _QUADS = ARRAY [0..20] OF INTEGER;
  _PQUADS = ^_QUADS;
  _PREGS = ^_REGS;

FUNCTION _CELLAT(CONST CELL: STRING): _PINT;
BEGIN _CELLAT := @CELL END;

{ The unit's state outside any variable: the first four bytes of one
  string literal, which hold its text 'TARN' until the first use.  High
  word: the segment of the console's input record; low word: the first
  arena's; 0 for none yet. }
FUNCTION _CELL: _PINT;
VAR P: _PINT;
BEGIN
  P := _CELLAT('TARN');
  IF P^ = $4E524154 THEN P^ := 0;
  _CELL := P
END;

{$C-}
{ Error 203 or 204, the text made of codes: a quoted one would lie in the
  data segment of every program. }
PROCEDURE _HEAPERR(N: INTEGER);
VAR S: STRING; Q: _PQUADS;
BEGIN
  Q := @S;
  IF N = 203 THEN BEGIN
    Q^[0] := $3A333032; Q^[1] := $61654820; Q^[2] := $766F2070; Q^[3] := $6C667265;
    Q^[4] := $0000776F
  END ELSE BEGIN
    Q^[0] := $3A343032; Q^[1] := $766E4920; Q^[2] := $64696C61; Q^[3] := $696F7020;
    Q^[4] := $7265746E; Q^[5] := $65706F20; Q^[6] := $69746172; Q^[7] := $00006E6F
  END;
  _RTERR(N, S)
END;

{ DOS memory: a block of PARAS paragraphs, its segment (error 203 when
  DOS has none that large); the size of the largest block DOS has. }
FUNCTION _DOSBLOCK(PARAS: INTEGER): INTEGER;
VAR S: INTEGER;
BEGIN
  S := _DOS(0, 0, 0, 0, 0, 0, PARAS, $4800);
  IF S < 0 THEN _HEAPERR(203);
  _DOSBLOCK := S
END;

FUNCTION _DOSLARGEST: INTEGER;
VAR R: _REGS;
BEGIN
  R.AX := $4800; R.BX := $FFFF; R.DI := 0; R.FL := $0202;
  INTR($21, @R);
  _DOSLARGEST := R.BX AND $FFFF
END;

{ A block of its own for SIZE bytes (at most 65536), at offset 0. }
FUNCTION _BIGNEW(SIZE: INTEGER): INTEGER;
VAR S: INTEGER; H: _PHWORDS;
BEGIN
  S := _DOSBLOCK((SIZE + 15) SHR 4 + 1);
  H := _PHWORDS(S SHL 16);
  H^[0] := _BIGTAG; H^[1] := S XOR _BIGTAG;
  _BIGNEW := (S + 1) SHL 16
END;

{ The free chunk at offset O of arena H leaves its bin; SZ is its size. }
PROCEDURE _UNLINK(H: _PHWORDS; O, SZ: INTEGER);
VAR NX, PV, K: INTEGER;
BEGIN
  NX := H^[O SHR 1 + 1] AND $FFFF; PV := H^[O SHR 1 + 2] AND $FFFF;
  IF PV = 0 THEN BEGIN
    K := SZ SHR 2;
    IF K >= 64 THEN K := 0;
    H^[8 + K] := NX;
    IF NX = 0 THEN H^[4 + K SHR 4] := H^[4 + K SHR 4] AND NOT (1 SHL (K AND 15))
  END
  ELSE H^[PV SHR 1 + 1] := NX;
  IF NX <> 0 THEN H^[NX SHR 1 + 2] := PV
END;

{ The chunk at offset O of arena H, SZ bytes, joins its bin as a free
  chunk; its first word's flags are left to the caller. }
PROCEDURE _PUSH(H: _PHWORDS; O, SZ: INTEGER);
VAR NX, K: INTEGER;
BEGIN
  K := SZ SHR 2;
  IF K >= 64 THEN K := 0;
  NX := H^[8 + K] AND $FFFF;
  H^[O SHR 1 + 1] := NX; H^[O SHR 1 + 2] := 0;
  IF NX <> 0 THEN H^[NX SHR 1 + 2] := O
  ELSE H^[4 + K SHR 4] := H^[4 + K SHR 4] OR (1 SHL (K AND 15));
  H^[8 + K] := O;
  H^[(O + SZ) SHR 1 - 1] := SZ
END;

{ The chunk at offset O of arena H, marked in use, becomes free, merged
  with the free chunks next to it. }
PROCEDURE _MERGE(H: _PHWORDS; O: INTEGER);
VAR W, SZ, NX, NW, PS: INTEGER;
BEGIN
  W := H^[O SHR 1] AND $FFFF;
  SZ := W AND $FFFC;
  H^[O SHR 1] := W AND $FFFE;
  NX := O + SZ;
  NW := H^[NX SHR 1] AND $FFFF;
  IF (NW AND 1) = 0 THEN BEGIN
    _UNLINK(H, NX, NW AND $FFFC);
    SZ := SZ + (NW AND $FFFC)
  END
  ELSE H^[NX SHR 1] := NW AND $FFFD;
  IF (W AND 2) = 0 THEN BEGIN
    PS := H^[O SHR 1 - 1] AND $FFFF;
    O := O - PS;
    _UNLINK(H, O, PS);
    SZ := SZ + PS;
    W := H^[O SHR 1] AND $FFFF
  END;
  H^[O SHR 1] := SZ OR (W AND 2);
  _PUSH(H, O, SZ)
END;

{ The quick lists of arena H merged into its bins; word 72 counts the
  chunks on them. }
PROCEDURE _FLUSH(H: _PHWORDS);
VAR K, O: INTEGER;
BEGIN
  IF H^[72] <> 0 THEN
    FOR K := 2 TO _QUICK - 1 DO BEGIN
      O := H^[72 + K] AND $FFFF;
      WHILE O <> 0 DO BEGIN
        H^[72 + K] := H^[O SHR 1 + 2];
        _MERGE(H, O);
        O := H^[72 + K] AND $FFFF
      END
    END;
  H^[72] := 0
END;

{ _TAKE from the bins: the chunk at the top of a free chunk. }
FUNCTION _CUT(H: _PHWORDS; S, N: INTEGER): INTEGER;
VAR K, O, W, SZ, R: INTEGER;
BEGIN
  O := 0;
  K := N SHR 2;
  IF K < 64 THEN O := H^[8 + K] AND $FFFF;
  IF O = 0 THEN BEGIN
    O := H^[8] AND $FFFF;
    WHILE (O <> 0) AND ((H^[O SHR 1] AND $FFFC) < N) DO O := H^[O SHR 1 + 1] AND $FFFF;
    { the next bin that holds a chunk, by the map of bins in use }
    INC(K);
    WHILE (O = 0) AND (K < 64) DO BEGIN
      W := (H^[4 + K SHR 4] AND $FFFF) SHR (K AND 15);
      IF W = 0 THEN K := (K OR 15) + 1
      ELSE BEGIN
        WHILE (W AND 1) = 0 DO BEGIN W := W SHR 1; INC(K) END;
        O := H^[8 + K] AND $FFFF
      END
    END
  END;
  _CUT := 0;
  IF O <> 0 THEN BEGIN
    W := H^[O SHR 1] AND $FFFF;
    SZ := W AND $FFFC;
    R := SZ - N;
    IF R >= 256 THEN BEGIN
      { the rest stays in bin 0, where it is }
      H^[O SHR 1] := R OR (W AND 2);
      H^[(O + R) SHR 1 - 1] := R;
      O := O + R;
      H^[O SHR 1] := N OR 1
    END
    ELSE BEGIN
      _UNLINK(H, O, SZ);
      IF R >= 8 THEN BEGIN
        H^[O SHR 1] := R OR (W AND 2);
        _PUSH(H, O, R);
        O := O + R;
        H^[O SHR 1] := N OR 1
      END
      ELSE BEGIN
        N := SZ;
        H^[O SHR 1] := W OR 1
      END
    END;
    K := (O + N) SHR 1;
    H^[K] := H^[K] OR 2;
    H^[O SHR 1 + 1] := O XOR S XOR _CHUNKTAG;
    H^[3] := (H^[3] AND $FFFF) - N;
    _CUT := S SHL 16 + O + 4
  END
END;

{ A chunk of N bytes from arena S: the pointer, or 0 when none is free
  there.  The quick list of the size first, then the exact bin, then the
  first large chunk that fits, then any larger bin; a piece is cut from
  the top of a larger chunk, whose rest stays free where it is. }
FUNCTION _TAKE(S, N: INTEGER): INTEGER;
VAR H: _PHWORDS; K, O, W, SZ, R: INTEGER;
BEGIN
  H := _PHWORDS(S SHL 16);
  O := 0;
  K := N SHR 2;
  IF K < _QUICK THEN BEGIN
    O := H^[72 + K] AND $FFFF;
    IF O <> 0 THEN BEGIN
      H^[72 + K] := H^[O SHR 1 + 2];
      H^[O SHR 1 + 1] := O XOR S XOR _CHUNKTAG;
      H^[3] := (H^[3] AND $FFFF) - N;
      H^[72] := H^[72] - 1;
      _TAKE := S SHL 16 + O + 4
    END
  END;
  IF O = 0 THEN BEGIN
    O := _CUT(H, S, N);
    { the arena's quick chunks merged, when they may make room }
    IF (O = 0) AND (H^[72] <> 0) THEN BEGIN _FLUSH(H); O := _CUT(H, S, N) END;
    _TAKE := O
  END
END;

{ A new arena, first in the list, for a chunk of N bytes at least: 64 KB,
  or what DOS has left.  Its segment. }
FUNCTION _NEWARENA(C: _PINT; N: INTEGER): INTEGER;
VAR P, S, E: INTEGER; H: _PHWORDS;
BEGIN
  P := _DOSLARGEST;
  IF P > 4096 THEN P := 4096;
  IF P * 16 < N + _ARENAHDR + 4 THEN _HEAPERR(203);
  S := _DOSBLOCK(P);
  H := _PHWORDS(S SHL 16);
  FILLCHAR(H^, _ARENAHDR, 0);
  E := P * 16 - 4;
  H^[0] := C^ AND $FFFF; H^[1] := S XOR _ARENATAG; H^[2] := E;
  H^[3] := E - _ARENAHDR;
  { one free chunk, the whole arena, then the end mark }
  H^[_ARENAHDR SHR 1] := (E - _ARENAHDR) OR 2;
  _PUSH(H, _ARENAHDR, E - _ARENAHDR);
  H^[E SHR 1] := 1;
  C^ := (C^ SHR 16) SHL 16 + S;
  _NEWARENA := S
END;

{ The pointer to SIZE bytes of new memory, or error 203. }
FUNCTION _ALLOC(SIZE: INTEGER): INTEGER;
VAR C: _PINT; S, N, P: INTEGER; H: _PHWORDS;
BEGIN
  IF (SIZE < 0) OR (SIZE > 65536) THEN _HEAPERR(203);
  N := (SIZE + 7) SHR 2 SHL 2;
  IF N < 8 THEN N := 8;
  P := 0;
  { a large request takes a block of its own while DOS has one }
  IF N > _BIGLIMIT THEN
    IF _DOSLARGEST >= (SIZE + 15) SHR 4 + 1 THEN P := _BIGNEW(SIZE);
  IF (P = 0) AND (N <= 65536 - _ARENAHDR - 4) THEN BEGIN
    C := _CELL;
    S := C^ AND $FFFF;
    WHILE S <> 0 DO BEGIN
      P := _TAKE(S, N);
      IF P <> 0 THEN S := 0
      ELSE BEGIN H := _PHWORDS(S SHL 16); S := H^[0] AND $FFFF END
    END;
    IF P = 0 THEN P := _TAKE(_NEWARENA(C, N), N)
  END;
  IF P = 0 THEN _HEAPERR(203);
  _ALLOC := P
END;

{ A release of what the heap did not give out, or has had back: nothing
  is touched. With -C the check unit takes this routine's place and ends
  the program with error 204 and the line of the DISPOSE. }
PROCEDURE _BADPTR;
BEGIN END;

{ DISPOSE(P) of a pointer to SIZE bytes, and FREEMEM: nothing unless the
  heap gave P out and has not had it back. }
PROCEDURE _DISPOSE(VAR P: INTEGER; SIZE: INTEGER);
VAR S, O, I, W, SZ: INTEGER; H: _PHWORDS; R: _PREGS;
BEGIN
  S := P SHR 16; O := P AND $FFFF;
  IF O = 0 THEN BEGIN
    H := _PHWORDS((S - 1) SHL 16);
    IF ((H^[0] AND $FFFF) <> _BIGTAG) OR ((H^[1] AND $FFFF) <> ((S - 1) XOR _BIGTAG) AND $FFFF) THEN
      BEGIN _BADPTR; EXIT END;
    { DOS frees the block in ES, which INTR leaves at the segment of its
      register record: the record is put in the block itself. }
    R := _PREGS(H);
    R^.AX := $4900; R^.BX := 0; R^.DI := 0; R^.DS := 0; R^.FL := $0202;
    INTR($21, R);
    IF (R^.FL AND 1) <> 0 THEN _BADPTR
  END
  ELSE BEGIN
    { an arena's tag and a chunk's check word: a pointer that the heap
      did not give out passes both only by a chance of 1 in 2^32 }
    H := _PHWORDS(S SHL 16);
    IF ((H^[1] XOR S XOR _ARENATAG) AND $FFFF <> 0) OR ((O AND 3) <> 0) OR (O < _ARENAHDR + 4)
       OR (O > (H^[2] AND $FFFF)) THEN BEGIN _BADPTR; EXIT END;
    O := O - 4; I := O SHR 1;
    W := H^[I];
    IF ((W AND 1) = 0) OR ((H^[I + 1] XOR O XOR S XOR _CHUNKTAG) AND $FFFF <> 0) THEN BEGIN _BADPTR; EXIT END;
    SZ := W AND $FFFC;
    H^[3] := (H^[3] AND $FFFF) + SZ;
    IF SZ < _QUICK * 4 THEN BEGIN
      H^[I + 1] := NOT (O XOR S XOR _CHUNKTAG);
      H^[I + 2] := H^[72 + SZ SHR 2];
      H^[72 + SZ SHR 2] := O;
      H^[72] := H^[72] + 1
    END
    ELSE _MERGE(H, O)
  END
END;
{$C+}

{ NEW(P) of a pointer to SIZE bytes. }
{$C-}
PROCEDURE _NEW(VAR P: INTEGER; SIZE: INTEGER);
VAR C: _PINT; S, K, O, I: INTEGER; H: _PHWORDS;
BEGIN
  { the quick list of the first arena, as _TAKE would take it }
  K := (SIZE + 7) SHR 2;
  IF K < 2 THEN K := 2;
  C := _CELL;
  S := C^ AND $FFFF;
  O := 0;
  IF (S <> 0) AND (K < _QUICK) AND (SIZE >= 0) THEN BEGIN
    H := _PHWORDS(S SHL 16);
    O := H^[72 + K] AND $FFFF;
    IF O <> 0 THEN BEGIN
      I := O SHR 1;
      H^[72 + K] := H^[I + 2];
      H^[I + 1] := O XOR S XOR _CHUNKTAG;
      H^[3] := H^[3] - K * 4;
      H^[72] := H^[72] - 1;
      P := S SHL 16 + O + 4
    END
  END;
  IF O = 0 THEN P := _ALLOC(SIZE)
END;
{$C+}

PROCEDURE GETMEM(VAR P: POINTER; SIZE: INTEGER);
BEGIN P := POINTER(_ALLOC(SIZE)) END;

{ FREEMEM(NIL, ...) does nothing, as in Free Pascal. }
PROCEDURE FREEMEM(P: POINTER; SIZE: INTEGER);
VAR Q: INTEGER;
BEGIN
  Q := INTEGER(P);
  IF Q <> 0 THEN _DISPOSE(Q, SIZE)
END;

{$C-}
{ The free bytes of the arenas (4 a chunk of them its bookkeeping) and
  the largest block that DOS can still give; the largest request that
  GETMEM can meet now. }
FUNCTION MEMAVAIL: INTEGER;
VAR S, T: INTEGER; H: _PHWORDS; C: _PINT;
BEGIN
  T := _DOSLARGEST * 16;
  C := _CELL; S := C^ AND $FFFF;
  WHILE S <> 0 DO BEGIN
    H := _PHWORDS(S SHL 16);
    T := T + (H^[3] AND $FFFF);
    S := H^[0] AND $FFFF
  END;
  MEMAVAIL := T
END;

FUNCTION MAXAVAIL: INTEGER;
VAR S, M, K, O, D: INTEGER; H: _PHWORDS; C: _PINT;
BEGIN
  { a block of its own, or a new arena }
  D := _DOSLARGEST;
  M := D * 16 - 16;
  IF M > 65536 THEN M := 65536;
  IF M <= _BIGLIMIT THEN BEGIN
    IF D > 4096 THEN D := 4096;
    M := D * 16 - _ARENAHDR - 8
  END;
  C := _CELL; S := C^ AND $FFFF;
  WHILE S <> 0 DO BEGIN
    H := _PHWORDS(S SHL 16);
    _FLUSH(H);
    O := H^[8] AND $FFFF;
    WHILE O <> 0 DO BEGIN
      IF (H^[O SHR 1] AND $FFFC) - 4 > M THEN M := (H^[O SHR 1] AND $FFFC) - 4;
      O := H^[O SHR 1 + 1] AND $FFFF
    END;
    { the highest bin in use, by the map of bins }
    K := 63;
    WHILE K > 1 DO BEGIN
      D := H^[4 + K SHR 4] AND $FFFF;
      IF D = 0 THEN K := (K AND $30) - 1
      ELSE BEGIN
        WHILE (D SHR (K AND 15)) AND 1 = 0 DO DEC(K);
        IF K * 4 - 4 > M THEN M := K * 4 - 4;
        K := 0
      END
    END;
    S := H^[0] AND $FFFF
  END;
  IF M < 0 THEN M := 0;
  MAXAVAIL := M
END;
{$C+}

{ The input record of file value F.  The console's is made on first use,
  in a DOS block of its own, so that its offset is 0; its segment waits
  in the high word of the unit's cell (see _CELL). }
FUNCTION _INP(F: INTEGER): _PFILE;
VAR C: _PINT; P: _PFILE;
BEGIN
  IF F = 0 THEN BEGIN
    C := _CELL;
    IF C^ SHR 16 = 0 THEN BEGIN
      P := _PFILE(_BIGNEW(SIZEOF(_TFILE)));
      P^.HANDLE := 0; P^.MODE := 1; P^.POS := 0; P^.LEN := 0;
      C^ := INTEGER(P) + (C^ AND $FFFF)
    END;
    _INP := _PFILE(C^ SHR 16 SHL 16)
  END
  ELSE _INP := _FILEOF(F, 1)
END;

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
    P := _PFILE(_BIGNEW(SIZEOF(_TFILE)));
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

{ Binary numbers for READREAL: A := A * BASE^N + ADD, ADD below 32768
  unless A is 0. }
PROCEDURE _BNMUL(VAR A: _BIG; BASE, N, ADD: INTEGER);
VAR I, T, CH, CY, LAST: INTEGER;
BEGIN
  REPEAT
    { As many factors at once as keep a limb product below 2^31. }
    CH := 1;
    WHILE (N > 0) AND (CH * BASE <= 32768) DO BEGIN CH := CH * BASE; DEC(N) END;
    CY := 0;
    IF N = 0 THEN CY := ADD;
    LAST := A[0];
    FOR I := 1 TO LAST DO BEGIN
      T := A[I] * CH + CY;
      A[I] := T AND $FFFF; CY := T SHR 16
    END;
    WHILE CY <> 0 DO BEGIN
      INC(A[0]); A[A[0]] := CY AND $FFFF; CY := CY SHR 16
    END
  UNTIL N = 0
END;

{ A := A + K * B for -8192 <= K <= 10; the result must not be negative. }
PROCEDURE _BNADD(VAR A: _BIG; K: INTEGER; CONST B: _BIG);
VAR I, T, CY, N: INTEGER;
BEGIN
  N := B[0];
  WHILE A[0] < N DO BEGIN INC(A[0]); A[A[0]] := 0 END;
  N := A[0]; CY := 0;
  FOR I := 1 TO N DO BEGIN
    { The offset keeps T positive, so that SHR works as a floor. }
    T := A[I] + CY + 536936448;
    IF I <= B[0] THEN T := T + K * B[I];
    A[I] := T AND $FFFF; CY := (T SHR 16) - 8193
  END;
  IF CY > 0 THEN BEGIN INC(A[0]); A[A[0]] := CY END;
  WHILE (A[A[0]] = 0) AND (A[0] > 0) DO DEC(A[0])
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

{ R := R mod S, giving R div S, for R < 4096 * S: a quotient guessed from
  the top limbs, one too small at worst, then made exact. }
FUNCTION _BNDIV(VAR R: _BIG; CONST S: _BIG): INTEGER;
VAR I, N, D: INTEGER; RR, SS: REAL;
BEGIN
  N := S[0]; RR := 0; SS := 0;
  FOR I := N + 1 DOWNTO N - 2 DO BEGIN
    RR := RR * 65536.0; SS := SS * 65536.0;
    IF (I >= 1) AND (I <= R[0]) THEN RR := RR + R[I];
    IF (I >= 1) AND (I <= N) THEN SS := SS + S[I]
  END;
  D := TRUNC(RR / SS) - 1;
  IF D < 0 THEN D := 0;
  IF D > 0 THEN _BNADD(R, -D, S);
  WHILE _BNCMP(R, 0, R, 1, S) >= 0 DO BEGIN _BNADD(R, -1, S); INC(D) END;
  _BNDIV := D
END;

{ Decimal numbers for WRITEREAL, in limbs of four digits: A := INIT * C^N. }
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

{ A := KX * X + KY * Y for -99 <= KX, KY <= 8192; A may be X or Y; the
  result must not be negative. }
PROCEDURE _DLIN(VAR A: _BIG; CONST X: _BIG; KX: INTEGER; CONST Y: _BIG; KY: INTEGER);
VAR I, N, T, CY: INTEGER;
BEGIN
  N := X[0];
  IF Y[0] > N THEN N := Y[0];
  CY := 0;
  FOR I := 1 TO N DO BEGIN
    T := CY + 1000000;
    IF I <= X[0] THEN T := T + KX * X[I];
    IF I <= Y[0] THEN T := T + KY * Y[I];
    A[I] := T MOD 10000; CY := T DIV 10000 - 100
  END;
  WHILE CY > 0 DO BEGIN INC(N); A[N] := CY MOD 10000; CY := CY DIV 10000 END;
  A[0] := N;
  WHILE (A[A[0]] = 0) AND (A[0] > 0) DO DEC(A[0])
END;

{ Digit J of X, counted from 0 at the units. }
FUNCTION _DDIG(CONST X: _BIG; J: INTEGER): INTEGER;
VAR D: INTEGER;
BEGIN
  D := 0;
  IF J DIV 4 < X[0] THEN BEGIN
    D := X[J DIV 4 + 1]; J := J MOD 4;
    WHILE J > 0 DO BEGIN D := D DIV 10; DEC(J) END;
    D := D MOD 10
  END;
  _DDIG := D
END;

{ The place of the lowest non-zero digit of X, which must not be 0. }
FUNCTION _DLOW(CONST X: _BIG): INTEGER;
VAR I, D, J: INTEGER;
BEGIN
  I := 1;
  WHILE X[I] = 0 DO INC(I);
  D := X[I]; J := I * 4 - 4;
  WHILE D MOD 10 = 0 DO BEGIN D := D DIV 10; INC(J) END;
  _DLOW := J
END;

{ The shortest digit string that reads back as X, the one nearest to X
  among those (ties to an even last digit), in fixed notation for decimal
  exponents -5 to 6, else in scientific notation.  X = 4M * 2^-N lies
  between its neighbours' halfway points (4M - FM) * 2^-N and
  (4M + 2) * 2^-N, which round to X too when M is even.  Times 10^N (when
  N > 0) all three are integers V, MM and PP, whose decimal digits give the
  answer: the fewest leading digits that some number between the halfway
  points has. }
PROCEDURE WRITEREAL(F, ZERO: INTEGER; X: REAL);
VAR
  PX: _PINT;
  BITS, EXPF, M, N, FM, J, A, B, LOWB, HIB, VR, D, K, ND, E, LM, LP, LV, P, Q, SH, LO, HI: INTEGER;
  INCL, UP: BOOLEAN;
  U, T, V, MM, PP: _BIG;
  DG: ARRAY [0..11] OF SHORTINT;
  CH: ARRAY [0..23] OF CHAR;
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
      IF EXPF = 0 THEN N := 151
      ELSE BEGIN M := M + $800000; N := 152 - EXPF END;
      INCL := (M AND 1) = 0;
      { U is the unit 2^-N, times 10^N }
      IF N > 0 THEN _DMUL(U, 5, N, 1) ELSE BEGIN _DMUL(U, 2, -N, 1); N := 0 END;
      _DLIN(T, U, (4 * M) DIV 8192, U, 0);
      _DLIN(V, T, 8192, U, (4 * M) MOD 8192);
      _DLIN(MM, V, 1, U, -FM);
      _DLIN(PP, V, 1, U, 2);
      LM := _DLOW(MM); LP := _DLOW(PP); LV := _DLOW(V);
      J := PP[0] * 4; D := PP[PP[0]];
      WHILE D < 1000 DO BEGIN D := D * 10; DEC(J) END;
      { The leading digits of MM, PP and V down to place J are A, B, VR;
        LOWB..HIB are the numbers of as many digits between the halfway
        points. }
      A := 0; B := 0;
      REPEAT
        DEC(J);
        A := A * 10 + _DDIG(MM, J); B := B * 10 + _DDIG(PP, J); VR := VR * 10 + _DDIG(V, J);
        LOWB := A + 1; HIB := B;
        IF INCL THEN BEGIN IF LM >= J THEN LOWB := A END
        ELSE IF LP >= J THEN HIB := B - 1
      UNTIL LOWB <= HIB;
      { VR rounded to nearest, ties to even, then into the interval }
      D := 0;
      IF J > 0 THEN D := _DDIG(V, J - 1);
      UP := D > 5;
      IF D = 5 THEN UP := (LV < J - 1) OR ((VR AND 1) = 1);
      IF UP THEN INC(VR);
      IF VR < LOWB THEN INC(VR);
      K := J - N;
      WHILE VR MOD 10 = 0 DO BEGIN VR := VR DIV 10; INC(K) END
    END;
    { DG[0] is the last digit, its place value 10^K; E is the first's. }
    ND := 0;
    REPEAT DG[ND] := VR MOD 10; VR := VR DIV 10; INC(ND) UNTIL VR = 0;
    E := K + ND - 1;
    J := 0;
    IF BITS < 0 THEN BEGIN CH[0] := '-'; J := 1 END;
    SH := E;
    IF (E >= -5) AND (E < 7) THEN SH := 0;
    { Places P = HI..LO of the digits shifted by 10^-SH, with at least one
      digit on each side of the point. }
    HI := E - SH; IF HI < 0 THEN HI := 0;
    LO := K - SH; IF LO > -1 THEN LO := -1;
    FOR P := HI DOWNTO LO DO BEGIN
      Q := P + SH - K;
      IF (Q >= 0) AND (Q < ND) THEN CH[J] := CHR(48 + DG[Q]) ELSE CH[J] := '0';
      INC(J);
      IF P = 0 THEN BEGIN CH[J] := '.'; INC(J) END
    END;
    IF SH <> 0 THEN BEGIN
      CH[J] := 'E';
      IF E < 0 THEN BEGIN CH[J + 1] := '-'; E := -E END ELSE CH[J + 1] := '+';
      CH[J + 2] := CHR(48 + E DIV 10); CH[J + 3] := CHR(48 + E MOD 10);
      J := J + 4
    END;
    _WR(F, @CH, J)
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
  IP: _PFILE;
  LEAD: REAL;
BEGIN
  IP := _INP(F);
  C := _RD(IP, F, 2);
  NEG := C = 45;
  IF (C = 45) OR (C = 43) THEN C := _RD(IP, F, 3);
  IF (C < 48) OR (C > 57) THEN _NUMERR;
  { The value is 0.DG[0]DG[1]... * 10^P10, DG[0] non-zero. }
  K := 0; P10 := 0; STICKY := FALSE;
  WHILE (C >= 48) AND (C <= 57) DO BEGIN
    D := C - 48;
    IF (K > 0) OR (D > 0) THEN BEGIN
      IF K < 120 THEN BEGIN DG[K] := D; INC(K) END
      ELSE IF D > 0 THEN STICKY := TRUE;
      INC(P10)
    END;
    C := _RD(IP, F, 3)
  END;
  IF C = 46 THEN BEGIN
    C := _RD(IP, F, 3);
    WHILE (C >= 48) AND (C <= 57) DO BEGIN
      D := C - 48;
      IF (K = 0) AND (D = 0) THEN DEC(P10)
      ELSE IF K < 120 THEN BEGIN DG[K] := D; INC(K) END
      ELSE IF D > 0 THEN STICKY := TRUE;
      C := _RD(IP, F, 3)
    END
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
  IF K > 0 THEN BEGIN
    IF P10 > 39 THEN _NUMERR;          { at least 1E39 }
    IF P10 > -46 THEN BEGIN            { else below 1E-46: zero }
      IF STICKY THEN BEGIN DG[K] := 1; INC(K) END;
      R[0] := 0; I := 0;
      WHILE I < K DO BEGIN
        G := 0; GN := 0;
        WHILE (GN < 4) AND (I < K) DO BEGIN
          G := G * 10 + DG[I]; INC(GN); INC(I)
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
      WHILE _BNCMP(R, 0, R, 2, S) >= 0 DO BEGIN _BNMUL(S, 2, 1, 0); INC(EV) END;
      WHILE _BNCMP(R, 0, R, 1, S) < 0 DO BEGIN _BNMUL(R, 2, 1, 0); DEC(EV) END;
      IF EV > 127 THEN _NUMERR;
      NB := 24;                        { mantissa bits; fewer for subnormals }
      IF EV < -126 THEN NB := EV + 150;
      IF NB >= 0 THEN BEGIN
        { Q := the NB leading bits of R / S, in at most two steps of 12 }
        Q := 0;
        IF NB = 0 THEN _BNMUL(S, 2, 1, 0)
        ELSE BEGIN
          IF NB > 12 THEN BEGIN
            _BNMUL(R, 2, NB - 13, 0);
            Q := _BNDIV(R, S) * 4096;
            _BNMUL(R, 2, 12, 0)
          END
          ELSE _BNMUL(R, 2, NB - 1, 0);
          Q := Q + _BNDIV(R, S)
        END;
        { R / S is now the fraction below the last bit. }
        J := _BNCMP(R, 1, R, 1, S);
        IF (J > 0) OR ((J = 0) AND ((Q AND 1) = 1)) THEN INC(Q);
        { A carry out of the mantissa lands in the exponent, as it should. }
        IF NB = 24 THEN BITS := (EV + 126) * $800000 + Q ELSE BITS := Q;
        IF BITS >= $7F800000 THEN _NUMERR
      END
    END
  END;
  IF NEG THEN BITS := BITS OR $80000000;
  PX := @X; PX^ := BITS
END;

{ Numbers as text, for the library modules (Strings' conversions, Crt's
  screen output).  No quoted literals here either. }

PROCEDURE _INTTEXT(N: INTEGER; VAR S: STRING);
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
  IF N < 0 THEN BEGIN B[I] := #45; DEC(I) END;
  K := 0;
  FOR I := I + 1 TO 11 DO BEGIN S[K] := B[I]; INC(K) END;
  S[K] := #0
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

{ NaN, Inf or -Inf for the single with bits BITS, whose exponent is all
  ones. }
PROCEDURE _NANTEXT(BITS: INTEGER; VAR S: STRING);
VAR J: INTEGER;
BEGIN
  J := 0;
  IF ((BITS AND $7FFFFF) = 0) AND (BITS < 0) THEN BEGIN S[0] := #45; J := 1 END;
  IF (BITS AND $7FFFFF) <> 0 THEN BEGIN S[0] := #78; S[1] := #97; S[2] := #78; S[3] := #0 END
  ELSE BEGIN S[J] := #73; S[J + 1] := #110; S[J + 2] := #102; S[J + 3] := #0 END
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
  IF EXPF = 255 THEN _NANTEXT(BITS, S)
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
    IF BITS < 0 THEN BEGIN S[0] := #45; J := 1 END;
    SH := E;
    IF (E >= -5) AND (E < 7) THEN SH := 0;
    HI := E - SH; IF HI < 0 THEN HI := 0;
    LO := K - SH; IF LO > -1 THEN LO := -1;
    FOR P := HI DOWNTO LO DO BEGIN
      Q := P + SH - K;
      IF (Q >= 0) AND (Q < ND) THEN S[J] := CHR(48 + DG[Q]) ELSE S[J] := #48;
      INC(J);
      IF P = 0 THEN BEGIN S[J] := #46; INC(J) END
    END;
    IF SH <> 0 THEN BEGIN
      S[J] := #69;
      IF E < 0 THEN BEGIN S[J + 1] := #45; E := -E END ELSE S[J + 1] := #43;
      S[J + 2] := CHR(48 + E DIV 10); S[J + 3] := CHR(48 + E MOD 10);
      J := J + 4
    END;
    S[J] := #0
  END
END;

{ R in fixed notation with DECIMALS (0 or more) digits after the point,
  the exact value rounded to nearest with ties to even.  Cut at 80
  characters. }
PROCEDURE _FIXEDREAL(R: REAL; Decimals: INTEGER; VAR S: STRING);
VAR
  PX: _PINT; V: _BIG;
  BITS, SC, CUT, TOP, P, I, J, D, LOW: INTEGER;
  UP: BOOLEAN;
  DG: ARRAY [0..199] OF CHAR;
BEGIN
  PX := @R; BITS := PX^;
  IF ((BITS SHR 23) AND 255) = 255 THEN _NANTEXT(BITS, S)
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
      IF P >= 0 THEN DG[J] := CHR(48 + _DDIG(V, P)) ELSE DG[J] := #48;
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
      IF DG[I] = #57 THEN BEGIN DG[I] := #48; DEC(I) END
      ELSE BEGIN DG[I] := CHR(ORD(DG[I]) + 1); UP := FALSE END
    END;
    { Leading zeros go, down to the one before the point. }
    I := 0;
    WHILE (I < J - Decimals - 1) AND (DG[I] = #48) DO INC(I);
    P := 0;
    IF BITS < 0 THEN BEGIN S[0] := #45; P := 1 END;
    WHILE (I < J) AND (P < 80) DO BEGIN
      IF I = J - Decimals THEN BEGIN S[P] := #46; INC(P) END;
      IF P < 80 THEN BEGIN S[P] := DG[I]; INC(P) END;
      INC(I)
    END;
    S[P] := #0
  END
END;

{ Fixed notation, or the text of WRITEREAL for a negative count. }
PROCEDURE _REALTEXT(R: REAL; Decimals: INTEGER; VAR S: STRING);
BEGIN
  IF Decimals < 0 THEN _SHORTREAL(R, S) ELSE _FIXEDREAL(R, Decimals, S)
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
VAR N, U: INTEGER;
BEGIN
  N := 1; U := X;
  IF X < 0 THEN N := 2;
  WHILE (U > 9) OR (U < -9) DO BEGIN U := U DIV 10; INC(N) END;
  _WRITEPAD(F, W, N);
  WRITEINT(F, 0, X)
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
VAR S: STRING;
BEGIN _SHORTREAL(X, S); _WRITESTRW(F, 81, S, W) END;

{ X in fixed notation with D decimals, rounded from its exact value to
  nearest, ties to even.  V is the magnitude times 10^N, an integer; the
  digits at places N - D and up are written, those below decide the
  rounding. }
PROCEDURE _WRITEREALF(F, ZERO: INTEGER; X: REAL; W, D: INTEGER);
VAR
  PX: _PINT;
  BITS, M, N, C, DG, HI, P, J: INTEGER;
  V, U: _BIG;
  CH: ARRAY [0..63] OF CHAR;

  PROCEDURE PUT(C: INTEGER);
  BEGIN
    IF J = 64 THEN BEGIN _WR(F, @CH, 64); J := 0 END;
    CH[J] := CHR(C); INC(J)
  END;

BEGIN
  PX := @X; BITS := PX^;
  J := 0;
  IF ((BITS SHR 23) AND 255) = 255 THEN BEGIN
    { NaN, Inf or -Inf, as WRITE writes them }
    IF (BITS AND $7FFFFF) <> 0 THEN BEGIN PUT(78); PUT(97); PUT(78) END
    ELSE BEGIN
      IF BITS < 0 THEN PUT(45);
      PUT(73); PUT(110); PUT(102)
    END;
    _WRITEPAD(F, W, J);
    _WR(F, @CH, J)
  END
  ELSE BEGIN
    IF D < 0 THEN D := 0;
    { _DECOF's V, made with one multiplication: M times 5^N or 2^-N }
    M := BITS AND $7FFFFF; N := (BITS SHR 23) AND 255;
    IF N = 0 THEN N := 149 ELSE BEGIN M := M + $800000; N := 150 - N END;
    IF N > 0 THEN _DMUL(V, 5, N, M) ELSE BEGIN _DMUL(V, 2, -N, M); N := 0 END;
    C := N - D;
    IF (C > 0) AND (V[0] > 0) THEN BEGIN
      DG := _DDIG(V, C - 1);
      IF (DG > 5) OR ((DG = 5) AND ((_DLOW(V) < C - 1) OR ((_DDIG(V, C) AND 1) = 1))) THEN BEGIN
        _DMUL(U, 10, C, 1);
        _DLIN(V, V, 1, U, 1)
      END
    END;
    { HI: the place of the first digit written, the units at least }
    HI := N;
    IF V[0] > 0 THEN BEGIN
      P := V[V[0]]; HI := V[0] * 4 - 4;
      WHILE P >= 10 DO BEGIN P := P DIV 10; INC(HI) END;
      IF HI < N THEN HI := N
    END;
    J := HI - N + 1;
    IF D > 0 THEN J := J + D + 1;
    IF BITS < 0 THEN INC(J);
    _WRITEPAD(F, W, J);
    J := 0;
    IF BITS < 0 THEN PUT(45);
    FOR P := HI DOWNTO N - D DO BEGIN
      IF P = N - 1 THEN PUT(46);
      IF P >= 0 THEN PUT(48 + _DDIG(V, P)) ELSE PUT(48)
    END;
    _WR(F, @CH, J)
  END
END;

{ String expressions.  Strings end at their first zero character; these
  routines also serve character arrays of other sizes passed as STRING,
  hence without the checks of -C. }
{$C-}
{ D := A + B, cut at 80 characters.  A may be D itself, which then keeps
  its characters. }
PROCEDURE _STRCAT(CONST A, B: STRING; VAR D: STRING);
VAR I, J: INTEGER;
BEGIN
  I := 0;
  IF @A = @D THEN BEGIN
    WHILE (I < 80) AND (D[I] <> #0) DO INC(I)
  END ELSE
    WHILE (I < 80) AND (A[I] <> #0) DO BEGIN D[I] := A[I]; INC(I) END;
  J := 0;
  WHILE (I < 80) AND (B[J] <> #0) DO BEGIN D[I] := B[J]; INC(I); INC(J) END;
  D[I] := #0
END;

{ D := S, at most MAX characters: D holds MAX characters and the zero. }
PROCEDURE _STRSTORE(VAR D: STRING; CONST S: STRING; MAX: INTEGER);
VAR I: INTEGER;
BEGIN
  I := 0;
  WHILE (I < MAX) AND (S[I] <> #0) DO BEGIN D[I] := S[I]; INC(I) END;
  D[I] := #0
END;

{ -1, 0 or 1 as A sorts before, with or after B: character codes up to the
  first zero, so that a prefix comes before the longer string. }
FUNCTION _STRCMP(CONST A, B: STRING): INTEGER;
VAR I: INTEGER;
BEGIN
  I := 0;
  WHILE (A[I] = B[I]) AND (A[I] <> #0) DO INC(I);
  IF A[I] = B[I] THEN _STRCMP := 0
  ELSE IF A[I] < B[I] THEN _STRCMP := -1
  ELSE _STRCMP := 1
END;
{$C+}

{ Typed and untyped files.  Their records are those of TEXT files: MODE
  is 1 (read only), 3 (read and write) or 4 (closed), POS holds the record
  size and the buffer stays unused.  Every transfer is one DOS call or a
  few, so nothing waits to be written.  These routines take the file's
  value, whose offset is 0, and pass DI = 0 to DOS, which leaves EDI as
  it was whenever it holds a file value.

  A failure is recorded rather than ending the program when the call was
  compiled with $I- (CHK = 0): its code waits in the byte after the
  unit's cell (the zero that ends the cell's literal, see _CELL) until
  IORESULT reads it, and every routine here does nothing meanwhile. }

FUNCTION _IOSTATE: _PSHORT;
BEGIN _IOSTATE := _PSHORT(INTEGER(_CELL) + 4) END;

{$C-}
{ The text of error N, made of codes: a quoted one would lie in the data
  segment of every program. }
PROCEDURE _IOMSG(N: INTEGER);
VAR S: STRING; Q: _PQUADS;
BEGIN
  Q := @S;
  CASE N OF
    2: BEGIN Q^[0] := $46203A32; Q^[1] := $20656C69; Q^[2] := $20746F6E; Q^[3] := $6E756F66; Q^[4] := $00000064 END;
    3: BEGIN Q^[0] := $50203A33; Q^[1] := $20687461; Q^[2] := $20746F6E; Q^[3] := $6E756F66; Q^[4] := $00000064 END;
    4: BEGIN Q^[0] := $54203A34; Q^[1] := $6D206F6F; Q^[2] := $20796E61; Q^[3] := $6E65706F; Q^[4] := $6C696620; Q^[5] := $00007365 END;
    100: BEGIN Q^[0] := $3A303031; Q^[1] := $73694420; Q^[2] := $6572206B; Q^[3] := $65206461; Q^[4] := $726F7272; Q^[5] := $00000000 END;
    101: BEGIN Q^[0] := $3A313031; Q^[1] := $73694420; Q^[2] := $7277206B; Q^[3] := $20657469; Q^[4] := $6F727265; Q^[5] := $00000072 END;
    102: BEGIN Q^[0] := $3A323031; Q^[1] := $6C694620; Q^[2] := $6F6E2065; Q^[3] := $73612074; Q^[4] := $6E676973; Q^[5] := $00006465 END;
    103: BEGIN Q^[0] := $3A333031; Q^[1] := $6C694620; Q^[2] := $6F6E2065; Q^[3] := $706F2074; Q^[4] := $00006E65 END;
    104: BEGIN Q^[0] := $3A343031; Q^[1] := $6C694620; Q^[2] := $6F6E2065; Q^[3] := $706F2074; Q^[4] := $66206E65; Q^[5] := $6920726F; Q^[6] := $7475706E; Q^[7] := $00000000 END;
    105: BEGIN Q^[0] := $3A353031; Q^[1] := $6C694620; Q^[2] := $6F6E2065; Q^[3] := $706F2074; Q^[4] := $66206E65; Q^[5] := $6F20726F; Q^[6] := $75707475; Q^[7] := $00000074 END;
  ELSE BEGIN
    N := 5;
    Q^[0] := $46203A35; Q^[1] := $20656C69; Q^[2] := $65636361; Q^[3] := $64207373; Q^[4] := $65696E65; Q^[5] := $00000064
  END
  END;
  _RTERR(N, S)
END;
{$C+}

{ Error N: the end of the program, or with CHK = 0 its code kept for
  IORESULT, unless one waits there already. }
PROCEDURE _IOFAIL(N, CHK: INTEGER);
VAR P: _PSHORT;
BEGIN
  IF CHK <> 0 THEN _IOMSG(N);
  P := _IOSTATE;
  IF P^ = 0 THEN P^ := N
END;

{ Whether an earlier failure waits for IORESULT: then nothing is done,
  and with CHK set its error ends the program. }
FUNCTION _IOBUSY(CHK: INTEGER): BOOLEAN;
VAR N: INTEGER; P: _PSHORT;
BEGIN
  P := _IOSTATE;
  N := P^ AND 255;
  IF (N <> 0) AND (CHK <> 0) THEN _IOMSG(N);
  _IOBUSY := N <> 0
END;

FUNCTION IORESULT: INTEGER;
VAR P: _PSHORT;
BEGIN
  P := _IOSTATE;
  IORESULT := P^ AND 255;
  P^ := 0
END;

{ DOS error E (a negative result of _DOS) as a run-time error. }
PROCEDURE _IODOSERR(E, CHK: INTEGER);
BEGIN
  E := -E;
  IF (E < 2) OR (E > 5) THEN E := 5;
  _IOFAIL(E, CHK)
END;

{$C-}
{ The record of file value F in one of the modes of mask WANT (as for
  _FILEOF), or NIL after the error. }
FUNCTION _BFILE(F, WANT, CHK: INTEGER): _PFILE;
VAR P: _PFILE;
BEGIN
  _BFILE := NIL;
  IF NOT _IOBUSY(CHK) THEN BEGIN
    P := _PFILE(F);
    IF P^.MAGIC <> (F XOR _FILETAG) THEN _IOFAIL(102, CHK)
    ELSE IF (P^.MODE AND WANT) = 0 THEN
      IF P^.MODE = 4 THEN _IOFAIL(103, CHK)
      ELSE IF WANT = 1 THEN _IOFAIL(104, CHK)
      ELSE _IOFAIL(105, CHK)
    ELSE _BFILE := P
  END
END;
{$C+}

{ RESET (HOW 1), REWRITE (2) and APPEND (3) of TEXT file value F, and
  RESET (5) and REWRITE (6) of a typed or untyped one with records of
  RECSIZE bytes.  A binary RESET opens for reading and writing, or for
  reading only when DOS refuses writing (a read-only file). }
PROCEDURE _BOPEN(F, RECSIZE, HOW, CHK: INTEGER);
VAR P: _PFILE; H, N, M: INTEGER;
BEGIN
  P := _BFILE(F, 7, CHK);
  IF P = NIL THEN EXIT;
  _SHUT(P, 0);
  M := 3;
  IF HOW = 1 THEN M := 1;
  IF HOW = 3 THEN M := 2;
  IF (HOW AND 3) = 2 THEN H := _DOS(0, 0, 0, 0, INTEGER(@P^.NAME), 0, 0, $3C00)
  ELSE IF HOW < 4 THEN H := _DOS(0, 0, 0, 0, INTEGER(@P^.NAME), 0, 0, $3D00 + HOW - 1)
  ELSE BEGIN
    H := _DOS(0, 0, 0, 0, INTEGER(@P^.NAME), 0, 0, $3D02);
    IF H = -5 THEN BEGIN H := _DOS(0, 0, 0, 0, INTEGER(@P^.NAME), 0, 0, $3D00); M := 1 END
  END;
  IF H < 0 THEN BEGIN _IODOSERR(H, CHK); EXIT END;
  IF HOW = 2 THEN M := 2;
  IF RECSIZE < 1 THEN RECSIZE := 1;
  IF HOW < 4 THEN RECSIZE := 0;
  P^.HANDLE := H; P^.POS := RECSIZE; P^.LEN := 0; P^.MODE := M;
  IF HOW = 3 THEN BEGIN
    { as _OPEN: a trailing end mark is overwritten }
    N := _DOS(0, 0, 0, 0, -1, -1, H, $4202);
    N := _DOS(0, 0, 0, 0, INTEGER(@P^.BUF), 1, H, $3F00);
    IF N <> 1 THEN N := _DOS(0, 0, 0, 0, 0, 0, H, $4202)
    ELSE IF P^.BUF[0] = #26 THEN N := _DOS(0, 0, 0, 0, -1, -1, H, $4202)
  END
END;

PROCEDURE _BCLOSE(F, CHK: INTEGER);
VAR P: _PFILE;
BEGIN
  P := _BFILE(F, 3, CHK);
  IF P <> NIL THEN _SHUT(P, 0)
END;

{ DOS's 32-bit file position of handle H: moved to POS from the start
  (HOW 0), the current position (1) or the end (2); the new one. }
FUNCTION _LSEEK(H, POS, HOW: INTEGER): INTEGER;
VAR R: _REGS;
BEGIN
  R.AX := $4200 + HOW; R.BX := H; R.CX := POS SHR 16; R.DX := POS AND $FFFF;
  R.DI := 0; R.DS := 0; R.FL := $0202;
  INTR($21, @R);
  _LSEEK := (R.DX SHL 16) + R.AX
END;

{ READ and WRITE of typed files, BLOCKREAD and BLOCKWRITE: COUNT records
  at far address BUF, read (HOW 1) or written (2).  The number done goes
  to the integer of RSIZE bytes at far address RES, else fewer than COUNT
  is error 100 or 101 (the end of the file, a full disk).  Pieces of at
  most 32 KB, so that a buffer may reach into the next segment. }
PROCEDURE _BXFER(F, BUF, COUNT, RES, RSIZE, HOW, CHK: INTEGER);
VAR P: _PFILE; LEFT, W, N, DONE, O: INTEGER; PS: _PSHORT; PW: _PSMALL; PI: _PINT;
BEGIN
  P := _BFILE(F, HOW, CHK);
  IF P = NIL THEN EXIT;
  LEFT := 0;
  IF COUNT > 0 THEN LEFT := COUNT * P^.POS;
  DONE := 0;
  WHILE LEFT > 0 DO BEGIN
    W := LEFT;
    IF W > 32768 THEN W := 32768;
    N := _DOS(0, 0, 0, 0, BUF, W, P^.HANDLE, $3E00 + HOW * $100);
    IF N < 0 THEN BEGIN _IOFAIL(99 + HOW, CHK); EXIT END;
    DONE := DONE + N;
    LEFT := LEFT - N;
    IF N < W THEN LEFT := 0;
    O := (BUF AND $FFFF) + N;
    BUF := ((BUF SHR 16) + O SHR 4) SHL 16 + (O AND 15)
  END;
  N := 0;
  IF COUNT > 0 THEN N := DONE DIV P^.POS;
  IF RES <> 0 THEN BEGIN
    IF RSIZE = 1 THEN BEGIN PS := _PSHORT(RES); PS^ := N END
    ELSE IF RSIZE = 2 THEN BEGIN PW := _PSMALL(RES); PW^ := N END
    ELSE BEGIN PI := _PINT(RES); PI^ := N END
  END
  ELSE IF N < COUNT THEN _IOFAIL(99 + HOW, CHK)
END;

{ FILEPOS (HOW 1), FILESIZE (2), in records, and EOF (3): the position
  against the size. }
FUNCTION _BPOS(F, HOW, CHK: INTEGER): INTEGER;
VAR P: _PFILE; C, E: INTEGER;
BEGIN
  _BPOS := 0;
  P := _BFILE(F, 3, CHK);
  IF P = NIL THEN EXIT;
  C := _LSEEK(P^.HANDLE, 0, 1);
  IF HOW = 1 THEN _BPOS := C DIV P^.POS
  ELSE BEGIN
    E := _LSEEK(P^.HANDLE, 0, 2);
    C := _LSEEK(P^.HANDLE, C, 0);
    IF HOW = 2 THEN _BPOS := E DIV P^.POS
    ELSE IF C >= E THEN _BPOS := -1
  END
END;

FUNCTION _BEOF(F, CHK: INTEGER): BOOLEAN;
BEGIN _BEOF := _BPOS(F, 3, CHK) <> 0 END;

PROCEDURE _BSEEK(F, N, CHK: INTEGER);
VAR P: _PFILE;
BEGIN
  P := _BFILE(F, 3, CHK);
  IF P <> NIL THEN N := _LSEEK(P^.HANDLE, N * P^.POS, 0)
END;

{ TRUNCATE: DOS cuts a file where 0 bytes are written. }
PROCEDURE _BTRUNC(F, CHK: INTEGER);
VAR P: _PFILE; N: INTEGER;
BEGIN
  P := _BFILE(F, 2, CHK);
  IF P <> NIL THEN BEGIN
    N := _DOS(0, 0, 0, 0, 0, 0, P^.HANDLE, $4000);
    IF N < 0 THEN _IOFAIL(101, CHK)
  END
END;

{ ERASE and RENAME of any file, which should be closed.  DOS takes the
  new name at ES:DI, and INTR sets ES to its register record's segment:
  both lie in this frame. }
PROCEDURE _BERASE(F, CHK: INTEGER);
VAR P: _PFILE; N: INTEGER;
BEGIN
  P := _BFILE(F, 7, CHK);
  IF P <> NIL THEN BEGIN
    N := _DOS(0, 0, 0, 0, INTEGER(@P^.NAME), 0, 0, $4100);
    IF N < 0 THEN _IODOSERR(N, CHK)
  END
END;

{$C-}
PROCEDURE _BRENAME(F: INTEGER; CONST NAME: STRING; CHK: INTEGER);
VAR P: _PFILE; B: STRING; R: _REGS; I: INTEGER;
BEGIN
  P := _BFILE(F, 7, CHK);
  IF P = NIL THEN EXIT;
  I := 0;
  WHILE (I < 80) AND (NAME[I] <> #0) DO BEGIN B[I] := NAME[I]; INC(I) END;
  B[I] := #0;
  R.AX := $5600; R.DX := INTEGER(@P^.NAME) AND $FFFF; R.DS := INTEGER(@P^.NAME) SHR 16;
  R.DI := INTEGER(@B) AND $FFFF; R.FL := $0202;
  INTR($21, @R);
  IF (R.FL AND 1) <> 0 THEN _IODOSERR(-R.AX, CHK)
  ELSE FOR I := 0 TO 80 DO P^.NAME[I] := B[I]
END;
{$C+}
