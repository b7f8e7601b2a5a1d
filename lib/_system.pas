{ TARN system unit: console and text-file input and output.

  It is compiled with every program and shares the program block with it,
  so every name of its own starts with "_"; only what a program reaches is
  emitted.  Generated programs leave global variables uninitialised, so the
  unit declares one only, with its first value (_CELLV): a file's state
  lives in a record in DOS memory, made by ASSIGN, and the console's input
  state in another, whose segment is kept in _CELLV with the heap's.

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
  { Decimal digits of a number, the first significant one in cell 1: cell
    I holds the digit of place E - I, E being given with it.  Cell 0 is 0,
    room for a carry, and so is every cell after the last digit (cell 128
    always, so that a scan may look at it). }
  _DIGS = ARRAY [0..128] OF SHORTINT;
  { The text of a number: a REAL has at most 192 characters (39 digits
    before the point, 150 after it), an INTEGER 11. }
  _RTEXT = ARRAY [0..199] OF CHAR;
  { A number's text taken so far (see _RSTEP). }
  _RSCAN = RECORD ST, K, P10, EX, NEG, ENEG: INTEGER; DG: _DIGS END;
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
  in use), a word unused, in words 4 to 7 a bit
  for each bin that holds a chunk, from word 8 on the heads of its 64
  bins, and in words 74 to 89 the heads of its quick lists.

  Requests of more than _BIGLIMIT bytes, and the unit's own records, whose
  offset must be 0 (see the heading), get a DOS block of their own whose
  first paragraph holds _BIGTAG and the block's segment XOR _BIGTAG; the
  pointer is the paragraph after it, segment:0000.

  The first arena's address (segment:0000, 0 for none yet) is the first
  double word of the unit's one cell of state (_CELLV), which NEW reads
  straight from the data segment; the free bytes of all arenas (quick
  chunks counted) are its last, which MEMAVAIL adds to what DOS has: a
  release adds in two instructions what a count of each arena's would
  take seven.  The heap runs without the checks of -C, which would take
  its 16-bit words for signed numbers. }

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
  _PWORD = ^WORD;
  _TCELL = RECORD AP: INTEGER; CON: WORD; IO: SHORTINT; FREE: INTEGER END;

{ The unit's state, in an initialised variable, the only one of the unit:
  the address of the first arena (segment:0000), the segment of the
  console's input record (0 for none yet), the pending IORESULT (see
  _IOSTATE) and the free bytes of the arenas.  It lies among the unit's
  literals. }
VAR _CELLV: _TCELL = (AP: 0; CON: 0; IO: 0; FREE: 0);

FUNCTION _CELL: _PINT;
BEGIN _CELL := @_CELLV END;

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

{ The quick lists of arena H merged into its bins: whether they held any. }
FUNCTION _FLUSH(H: _PHWORDS): BOOLEAN;
VAR K, O: INTEGER;
BEGIN
  _FLUSH := FALSE;
  FOR K := 2 TO _QUICK - 1 DO BEGIN
    O := H^[72 + K] AND $FFFF;
    WHILE O <> 0 DO BEGIN
      _FLUSH := TRUE;
      H^[72 + K] := H^[O SHR 1 + 2];
      _MERGE(H, O);
      O := H^[72 + K] AND $FFFF
    END
  END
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
    _CELLV.FREE := _CELLV.FREE - N;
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
      _CELLV.FREE := _CELLV.FREE - N;
      _TAKE := S SHL 16 + O + 4
    END
  END;
  IF O = 0 THEN BEGIN
    O := _CUT(H, S, N);
    { the arena's quick chunks merged, when they may make room }
    IF O = 0 THEN IF _FLUSH(H) THEN O := _CUT(H, S, N);
    _TAKE := O
  END
END;

{ A new arena, first in the list, for a chunk of N bytes at least: 64 KB,
  or what DOS has left.  Its segment. }
FUNCTION _NEWARENA(N: INTEGER): INTEGER;
VAR P, S, E: INTEGER; H: _PHWORDS;
BEGIN
  P := _DOSLARGEST;
  IF P > 4096 THEN P := 4096;
  IF P * 16 < N + _ARENAHDR + 4 THEN _HEAPERR(203);
  S := _DOSBLOCK(P);
  H := _PHWORDS(S SHL 16);
  FILLCHAR(H^, _ARENAHDR, 0);
  E := P * 16 - 4;
  H^[0] := _CELLV.AP SHR 16; H^[1] := S XOR _ARENATAG; H^[2] := E;
  _CELLV.FREE := _CELLV.FREE + (E - _ARENAHDR);
  { one free chunk, the whole arena, then the end mark }
  H^[_ARENAHDR SHR 1] := (E - _ARENAHDR) OR 2;
  _PUSH(H, _ARENAHDR, E - _ARENAHDR);
  H^[E SHR 1] := 1;
  _CELLV.AP := S SHL 16;
  _NEWARENA := S
END;

{ The pointer to SIZE bytes of new memory, or error 203. }
FUNCTION _ALLOC(SIZE: INTEGER): INTEGER;
VAR S, N, P: INTEGER; H: _PHWORDS;
BEGIN
  IF (SIZE < 0) OR (SIZE > 65536) THEN _HEAPERR(203);
  N := (SIZE + 7) SHR 2 SHL 2;
  IF N < 8 THEN N := 8;
  P := 0;
  { a large request takes a block of its own while DOS has one }
  IF N > _BIGLIMIT THEN
    IF _DOSLARGEST >= (SIZE + 15) SHR 4 + 1 THEN P := _BIGNEW(SIZE);
  IF (P = 0) AND (N <= 65536 - _ARENAHDR - 4) THEN BEGIN
    S := _CELLV.AP SHR 16;
    WHILE S <> 0 DO BEGIN
      P := _TAKE(S, N);
      IF P <> 0 THEN S := 0
      ELSE BEGIN H := _PHWORDS(S SHL 16); S := H^[0] AND $FFFF END
    END;
    IF P = 0 THEN P := _TAKE(_NEWARENA(N), N)
  END;
  IF P = 0 THEN _HEAPERR(203);
  _ALLOC := P
END;

{ A release of what the heap did not give out, or has had back: nothing
  is touched. With -C the check unit takes this routine's place and ends
  the program with error 204 and the line of the DISPOSE. }
PROCEDURE _BADPTR;
BEGIN END;

{ The release of a block of its own at S:0000. }
PROCEDURE _BIGFREE(S: INTEGER);
VAR B: _PHWORDS; R: _PREGS;
BEGIN
  B := _PHWORDS((S - 1) SHL 16);
  IF ((B^[0] AND $FFFF) <> _BIGTAG) OR ((B^[1] AND $FFFF) <> ((S - 1) XOR _BIGTAG) AND $FFFF) THEN
    BEGIN _BADPTR; EXIT END;
  { DOS frees the block in ES, which INTR leaves at the segment of its
    register record: the record is put in the block itself. }
  R := _PREGS(B);
  R^.AX := $4900; R^.BX := 0; R^.DI := 0; R^.DS := 0; R^.FL := $0202;
  INTR($21, R);
  IF (R^.FL AND 1) <> 0 THEN _BADPTR
END;

{ DISPOSE(P) of a pointer to SIZE bytes, and FREEMEM: nothing unless the
  heap gave P out and has not had it back. }
PROCEDURE _DISPOSE(VAR P: INTEGER; SIZE: INTEGER);
VAR O, W, T: INTEGER; V, E: _PWORD; H, C: _PINT;
BEGIN
  V := _PWORD(P);
  O := INTEGER(V) AND $FFFF;
  IF O = 0 THEN BEGIN _BIGFREE(INTEGER(V) SHR 16); EXIT END;
  { the arena's tag, and the offset of its end mark in the high word }
  H := _PINT(INTEGER(V) - O + 2);
  C := _PINT(INTEGER(V) - 4);
  W := H^;
  T := C^;
  { an arena's tag and a chunk's check word: a pointer that the heap did
    not give out passes both only by a chance of 1 in 2^32.  In turn: the
    chunk's size word (bit 0: in use) and check word, which is its offset
    XOR the tag XOR _ARENATAG XOR _CHUNKTAG when the tag holds; O not
    past the end mark and on 4 bytes past the header; the tag }
  IF (((INTEGER(C) XOR W) SHL 16 XOR ($3C5A0001 XOR $4A3D0000) XOR T) AND $FFFF0001)
     OR (((W SHR 16 - O) OR (O - (_ARENAHDR + 4))) AND $80000003)
     OR ((W XOR (INTEGER(V) SHR 16) XOR _ARENATAG) AND $FFFF) <> 0 THEN BEGIN _BADPTR; EXIT END;
  W := T AND $FFFC;
  _CELLV.FREE := _CELLV.FREE + W;
  IF W >= _QUICK * 4 THEN BEGIN _MERGE(_PHWORDS(INTEGER(V) - O), O - 4); EXIT END;
  { the chunk's offset the head of the quick list; the check word
    inverted, and the next chunk of the list in the first word of the
    program's bytes }
  E := _PWORD(W SHR 1 + INTEGER(H) + 142);
  W := E^;
  E^ := INTEGER(C);
  C^ := T XOR $FFFF0000;
  V^ := W
END;

{ DISPOSE under -O2, which passes the pointer rather than its address:
  _DISPOSE's statements without the load. }
PROCEDURE _DISPOSEV(V: _PWORD);
VAR O, W, T: INTEGER; E: _PWORD; H, C: _PINT;
BEGIN
  O := INTEGER(V) AND $FFFF;
  IF O = 0 THEN BEGIN _BIGFREE(INTEGER(V) SHR 16); EXIT END;
  { the arena's tag, and the offset of its end mark in the high word }
  H := _PINT(INTEGER(V) - O + 2);
  C := _PINT(INTEGER(V) - 4);
  W := H^;
  T := C^;
  { an arena's tag and a chunk's check word: a pointer that the heap did
    not give out passes both only by a chance of 1 in 2^32.  In turn: the
    chunk's size word (bit 0: in use) and check word, which is its offset
    XOR the tag XOR _ARENATAG XOR _CHUNKTAG when the tag holds; O not
    past the end mark and on 4 bytes past the header; the tag }
  IF (((INTEGER(C) XOR W) SHL 16 XOR ($3C5A0001 XOR $4A3D0000) XOR T) AND $FFFF0001)
     OR (((W SHR 16 - O) OR (O - (_ARENAHDR + 4))) AND $80000003)
     OR ((W XOR (INTEGER(V) SHR 16) XOR _ARENATAG) AND $FFFF) <> 0 THEN BEGIN _BADPTR; EXIT END;
  W := T AND $FFFC;
  _CELLV.FREE := _CELLV.FREE + W;
  IF W >= _QUICK * 4 THEN BEGIN _MERGE(_PHWORDS(INTEGER(V) - O), O - 4); EXIT END;
  { the chunk's offset the head of the quick list; the check word
    inverted, and the next chunk of the list in the first word of the
    program's bytes }
  E := _PWORD(W SHR 1 + INTEGER(H) + 142);
  W := E^;
  E^ := INTEGER(C);
  C^ := T XOR $FFFF0000;
  V^ := W
END;
{$C+}

{ NEW(P) of a pointer to SIZE bytes: from the first arena, the quick list
  of the size, or the top of the first large free chunk when no bin of the
  size holds one, as _TAKE would take them; otherwise _ALLOC. }
{$C-}
PROCEDURE _NEW(VAR P: INTEGER; SIZE: INTEGER);
VAR N, O, W: INTEGER; E: _PWORD; D: _PINT;
BEGIN
  IF _CELLV.AP <> 0 THEN BEGIN
    N := (SIZE + 7) AND $FFFFFFFC;
    IF N < 8 THEN N := 8;
    IF N < _QUICK * 4 THEN BEGIN
      { the head of the quick list; the chunk's check word, inverted
        there, and the next chunk of the list lie in one double word }
      E := _PWORD(N SHR 1 + _CELLV.AP + 144);
      O := E^;
      IF O <> 0 THEN BEGIN
        D := _PINT(_CELLV.AP + O + 2);
        W := D^;
        E^ := W SHR 16;
        D^ := W XOR $FFFF;
        _CELLV.FREE := _CELLV.FREE - N;
        P := INTEGER(D) + 2;
        EXIT
      END
    END;
    IF N <= _BIGLIMIT THEN BEGIN
      O := 0;
      IF N < 256 THEN BEGIN E := _PWORD(N SHR 1 + _CELLV.AP + 16); O := E^ END;
      IF O = 0 THEN BEGIN
        E := _PWORD(_CELLV.AP + 16);
        O := E^;
        IF O <> 0 THEN BEGIN
          { the first large chunk: its flags stay in the low bits, bit 0
            clear, so that W is 256 or more when N bytes leave 256 }
          E := _PWORD(_CELLV.AP + O);
          W := E^ - N;
          IF W >= 256 THEN BEGIN
            { the rest stays in bin 0, where it is }
            E^ := W;
            D := _PINT((W AND $FFFC) + INTEGER(E));
            E := _PWORD(INTEGER(D) - 2);
            E^ := W AND $FFFC;
            D^ := (INTEGER(D) XOR (INTEGER(D) SHR 16) XOR _CHUNKTAG) SHL 16 + N + 1;
            E := _PWORD(INTEGER(D) + N);
            E^ := E^ OR 2;
            _CELLV.FREE := _CELLV.FREE - N;
            P := INTEGER(D) + 4;
            EXIT
          END
        END
      END
    END
  END;
  P := _ALLOC(SIZE)
END;
{$C+}

{ NEW under -O2 of a record whose chunk takes N bytes, fewer than
  _QUICK * 4: the compiler rounds the size and gives the offset Q of the
  quick list's head in an arena, 144 + N / 2, and _NEW's two short paths
  run without the rounding; a request of N - 4 bytes takes a chunk of N. }
{$C-}
PROCEDURE _NEWQ(VAR P: INTEGER; N, Q: INTEGER);
VAR O, W: INTEGER; E: _PWORD; D: _PINT;
BEGIN
  IF _CELLV.AP <> 0 THEN BEGIN
    E := _PWORD(Q + _CELLV.AP);
    O := E^;
    IF O <> 0 THEN BEGIN
      D := _PINT(_CELLV.AP + O + 2);
      W := D^;
      E^ := W SHR 16;
      D^ := W XOR $FFFF;
      _CELLV.FREE := _CELLV.FREE - N;
      P := INTEGER(D) + 2;
      EXIT
    END;
    { the bin of the size, 64 words before }
    E := _PWORD(INTEGER(E) - 128);
    IF E^ = 0 THEN BEGIN
      E := _PWORD(_CELLV.AP + 16);
      O := E^;
      IF O <> 0 THEN BEGIN
        E := _PWORD(_CELLV.AP + O);
        W := E^ - N;
        IF W >= 256 THEN BEGIN
          E^ := W;
          D := _PINT((W AND $FFFC) + INTEGER(E));
          E := _PWORD(INTEGER(D) - 2);
          E^ := W AND $FFFC;
          D^ := (INTEGER(D) XOR (INTEGER(D) SHR 16) XOR _CHUNKTAG) SHL 16 + N + 1;
          E := _PWORD(INTEGER(D) + N);
          E^ := E^ OR 2;
          _CELLV.FREE := _CELLV.FREE - N;
          P := INTEGER(D) + 4;
          EXIT
        END
      END
    END
  END;
  P := _ALLOC(N - 4)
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
BEGIN
  MEMAVAIL := _DOSLARGEST * 16 + _CELLV.FREE
END;

FUNCTION MAXAVAIL: INTEGER;
VAR S, M, K, O, D: INTEGER; H: _PHWORDS;
BEGIN
  { a block of its own, or a new arena }
  D := _DOSLARGEST;
  M := D * 16 - 16;
  IF M > 65536 THEN M := 65536;
  IF M <= _BIGLIMIT THEN BEGIN
    IF D > 4096 THEN D := 4096;
    M := D * 16 - _ARENAHDR - 8
  END;
  S := _CELLV.AP SHR 16;
  WHILE S <> 0 DO BEGIN
    H := _PHWORDS(S SHL 16);
    IF _FLUSH(H) THEN;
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
  in the unit's cell (_CELLV.CON). }
FUNCTION _INP(F: INTEGER): _PFILE;
VAR P: _PFILE;
BEGIN
  IF F = 0 THEN BEGIN
    IF _CELLV.CON = 0 THEN BEGIN
      P := _PFILE(_BIGNEW(SIZEOF(_TFILE)));
      P^.HANDLE := 0; P^.MODE := 1; P^.POS := 0; P^.LEN := 0;
      _CELLV.CON := INTEGER(P) SHR 16
    END;
    _INP := _PFILE(_CELLV.CON SHL 16)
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

{ REALs as text and back, exactly: every conversion works on the decimal
  digits of a single's exact value, or of a point halfway between two
  singles, which _DIGITS gives, and text becomes a single through
  _DECBITS, which WRITE's shortest digits are also read back with.  No
  quoted literals here, so that a program keeps its data segment. }

{ The digits of the single with bits B (sign ignored), or for HALF 1 of
  the point halfway between it and the next one up, into D, the first in
  cell 1; the result is the place of D[0].  The value N * 2^E, N = 2M +
  HALF, is N * 5^-E * 10^E for E < 0: N is multiplied by C^K in factors
  of at most 2^17, in limbs of four digits. }
FUNCTION _DIGITS(B, HALF: INTEGER; VAR D: _DIGS): INTEGER;
VAR E, C, K, P, Q, CH, CY, T, L, J, I: INTEGER; A: ARRAY [0..31] OF INTEGER;
BEGIN
  E := (B SHR 23) AND 255;
  CY := B AND $7FFFFF;
  IF E = 0 THEN E := 1 ELSE CY := CY + $800000;
  CY := 2 * CY + HALF;
  E := E - 151;
  C := 2; K := E; P := 17; Q := 131072;
  IF E < 0 THEN BEGIN C := 5; K := -E; P := 7; Q := 78125 END ELSE E := 0;
  IF CY = 0 THEN K := 0;
  { A[L..31]: the limbs so far, the highest in A[L] }
  L := 32;
  REPEAT
    WHILE CY <> 0 DO BEGIN DEC(L); A[L] := CY MOD 10000; CY := CY DIV 10000 END;
    CH := 1;
    IF K >= P THEN BEGIN CH := Q; K := K - P END
    ELSE WHILE K > 0 DO BEGIN CH := CH * C; DEC(K) END;
    FOR J := 31 DOWNTO L DO BEGIN
      T := A[J] * CH + CY; CY := T DIV 10000; A[J] := T - CY * 10000
    END
  UNTIL CH = 1;
  { I: the number of digits, which go to cells 1 to I }
  FILLCHAR(D, 129, 0);
  I := 128 - 4 * L;
  IF L < 32 THEN BEGIN
    CY := A[L];
    WHILE CY < 1000 DO BEGIN CY := CY * 10; DEC(I) END
  END;
  _DIGITS := E + I;
  FOR J := 31 DOWNTO L DO BEGIN
    CY := A[J];
    FOR K := 1 TO 4 DO
      IF I > 0 THEN BEGIN D[I] := CY MOD 10; CY := CY DIV 10; DEC(I) END
  END
END;

{ D, whose cell 0 has place E, rounded to its cells up to K, ties to
  even; the result is the place of cell 0 afterwards, E + 1 when a carry
  left a power of ten, whose 1 then moves to cell 1. }
FUNCTION _DROUND(VAR D: _DIGS; E, K: INTEGER): INTEGER;
VAR I, UP: INTEGER;
BEGIN
  IF K AND -128 = 0 THEN BEGIN
    UP := D[K + 1];
    IF UP = 5 THEN BEGIN
      UP := 5 + (D[K] AND 1);
      FOR I := K + 2 TO 127 DO IF D[I] <> 0 THEN UP := 6
    END;
    FILLCHAR(D[K + 1], 127 - K, 0);
    IF UP > 5 THEN BEGIN
      WHILE D[K] = 9 DO BEGIN D[K] := 0; DEC(K) END;
      INC(D[K])
    END;
    IF D[0] <> 0 THEN BEGIN D[0] := 0; D[1] := 1; INC(E) END
  END;
  _DROUND := E
END;

{ The sign of A - B (the first digits in cell 1, cell 0 at places EA and
  EB), or TIE when they are equal. }
FUNCTION _DCMP(CONST A: _DIGS; EA: INTEGER; CONST B: _DIGS; EB, TIE: INTEGER): INTEGER;
VAR I: INTEGER;
BEGIN
  I := 0;
  WHILE (A[I] = B[I]) AND (I < 128) DO INC(I);
  I := A[I] - B[I];
  IF EA <> EB THEN I := EA - EB;
  IF I = 0 THEN I := TIE;
  _DCMP := I
END;

{ Whether 0.DG * 10^P10 (DG[1] not 0) lies above (1) or below (-1) the
  point halfway between the single with bits B (positive) and the next
  one up; the point itself goes to the even one of the two. }
FUNCTION _HALFCMP(CONST DG: _DIGS; P10, B: INTEGER): INTEGER;
VAR E: INTEGER; H: _DIGS;
BEGIN
  E := _DIGITS(B, 1, H);
  _HALFCMP := _DCMP(DG, P10, H, E, (B AND 1) * 2 - 1)
END;

{ The bits of the single nearest to 0.DG * 10^P10 (DG[1] not 0), ties to
  even, or -1 when that is beyond the largest single.  A guess from the
  leading nine digits, scaled by exact powers of ten and off by a unit of
  the last place or a few, walks to the single whose halfway points
  enclose the value. }
FUNCTION _DECBITS(CONST DG: _DIGS; P10: INTEGER): INTEGER;
VAR B, I, C, K: INTEGER; R, P: REAL; PR: _PINT;
BEGIN
  B := 0;
  IF P10 > 39 THEN B := -1                 { at least 1E39 }
  ELSE IF P10 > -46 THEN BEGIN             { else below 1E-46: zero }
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
    { Up while the value lies above the halfway point over B, down while
      it lies below the one under B. }
    REPEAT
      C := 0;
      IF _HALFCMP(DG, P10, B) > 0 THEN C := 1
      ELSE IF B > 0 THEN IF _HALFCMP(DG, P10, B - 1) < 0 THEN C := -1;
      B := B + C
    UNTIL (C = 0) OR (B = $7F800000);
    IF B = $7F800000 THEN B := -1
  END;
  _DECBITS := B
END;

{ The text of the single with bits BITS into T, its length the result:
  NaN, Inf or -Inf, or the sign and the digits of DG (cell 0 at place E)
  shifted by 10^-SH at places down to LO (below -1 for decimals), from
  the first digit or the units, with a point after the units when LO < 0
  and an exponent of two digits when SH is not 0. }
FUNCTION _PUTREAL(BITS: INTEGER; CONST DG: _DIGS; E, SH, LO: INTEGER; VAR T: _RTEXT): INTEGER;
VAR M, I, J, P, X: INTEGER;
BEGIN
  M := BITS AND $7FFFFFFF;
  { X: characters that follow, lowest byte first }
  J := 0; X := 0;
  IF M >= $7F800000 THEN BEGIN
    X := $666E49;                          { Inf }
    IF M > $7F800000 THEN X := $4E614E     { NaN }
    ELSE IF BITS < 0 THEN X := $666E492D   { -Inf }
  END
  ELSE BEGIN
    IF BITS < 0 THEN BEGIN T[0] := #45; J := 1 END;
    P := E - SH - 1; IF P < 0 THEN P := 0;
    FOR P := P DOWNTO LO DO BEGIN
      I := E - P - SH;                     { the cell of place P, or 128 }
      IF I AND -128 <> 0 THEN I := 128;
      T[J] := CHR(48 + DG[I]); INC(J);
      IF P = 0 THEN IF LO < 0 THEN BEGIN T[J] := #46; INC(J) END
    END;
    IF SH <> 0 THEN BEGIN                  { E+dd or E-dd }
      X := $2B45;
      IF SH < 0 THEN BEGIN X := $2D45; SH := -SH END;
      X := X + (48 + SH DIV 10) SHL 16 + (48 + SH MOD 10) SHL 24
    END
  END;
  WHILE X <> 0 DO BEGIN T[J] := CHR(X AND 255); INC(J); X := X SHR 8 END;
  _PUTREAL := J
END;

{ The text of the single with bits BITS in fixed notation with D (0 to
  150) decimals, no point for 0, the exact value rounded to nearest, ties
  to even, into T; its length the result. }
FUNCTION _FIXCHARS(BITS, D: INTEGER; VAR T: _RTEXT): INTEGER;
VAR E: INTEGER; DG: _DIGS;
BEGIN
  E := _DIGITS(BITS, 0, DG);
  E := _DROUND(DG, E, E + D);
  _FIXCHARS := _PUTREAL(BITS, DG, E, 0, -D, T)
END;

{ WRITE's text of the single with bits BITS into T, its length the
  result: the shortest digits that read back, the nearest to the value
  among those, in fixed notation for decimal exponents -5 to 6, else in
  scientific notation, at least one digit on each side of the point. }
FUNCTION _SHORTCHARS(BITS: INTEGER; VAR T: _RTEXT): INTEGER;
VAR M, E, F, N, SH, LO, I, X, EU, EL: INTEGER; OK: BOOLEAN; DG, DV, DU, DL: _DIGS;
BEGIN
  M := BITS AND $7FFFFFFF;
  E := _DIGITS(M, 0, DV);
  SH := 0; LO := -1;
  IF (M <> 0) AND (M < $7F800000) THEN BEGIN
    { The value rounded to N digits, or the number one unit above that
      (for a power of two, whose gap below is half as wide), must lie
      between the halfway points to the neighbours, or on one of them
      when M is even. }
    EU := _DIGITS(M, 1, DU);
    EL := _DIGITS(M - 1, 1, DL);
    X := (M AND 1) * 2 - 1;
    { No number of fewer digits than the halfway points have in common
      lies between them, but for the lower one itself. }
    N := 0;
    IF EL = EU THEN BEGIN
      WHILE DL[N] = DU[N] DO INC(N);
      I := N;
      WHILE (I < 128) AND (DL[I] = 0) DO INC(I);
      IF (X < 0) AND (I = 128) THEN REPEAT DEC(N) UNTIL DL[N] <> 0;
      DEC(N)
    END;
    REPEAT
      INC(N); OK := FALSE;
      DG := DV;
      F := _DROUND(DG, E, N);
      FOR I := 1 TO 2 DO
        IF NOT OK THEN BEGIN
          OK := _DCMP(DG, F, DU, EU, X) < 0;
          IF OK THEN OK := _DCMP(DG, F, DL, EL, -X) > 0;
          IF NOT OK THEN BEGIN DG[N + 1] := 9; F := _DROUND(DG, F, N) END
        END
    UNTIL OK;
    DV := DG; E := F;
    { Scientific notation, digits shifted by 10^-SH, unless the first
      digit's place is -5 to 6; the last digit is in cell I. }
    IF (E < -4) OR (E > 7) THEN SH := E - 1;
    I := N + 1;
    REPEAT DEC(I) UNTIL DV[I] <> 0;
    LO := E - I - SH; IF LO > -1 THEN LO := -1
  END;
  _SHORTCHARS := _PUTREAL(BITS, DV, E, SH, LO, T)
END;

{ A number's text as READ and ValReal take it, a character C at a time:
  [sign] digits [. [digits]] [E [sign] digits].  The result is whether C
  continues it.  ST: 0 at the start, 1 after the sign, 2 in the whole
  part, 3 in the decimals, 4 after E, 5 after its sign, 6 in its digits;
  the text is a number when ST is 2, 3 or 6.  T holds the state after
  each state for the kind of C, three bits each from state 0 up, 7 where
  C cannot follow.  The first 120 significant digits go to DG, and cell
  121 is not 0 when a dropped one is not (every halfway point between two
  singles has fewer digits, so that is all that counts of them); the
  value is 0.DG * 10^(P10 + EX), EX negated when ENEG is 1, and NEG is 1
  for a minus sign in front. }
FUNCTION _RSTEP(VAR R: _RSCAN; C: INTEGER): BOOLEAN;
VAR D, T, S: INTEGER;
BEGIN
  D := C - 48;
  T := $1FFFFF;
  IF ABS(2 * D - 9) <= 9 THEN T := $1B6692 { 0 to 9 }
  ELSE IF C = 46 THEN T := $1FFEFF         { . }
  ELSE IF C OR 32 = 101 THEN T := $1FF93F  { E, e }
  ELSE IF ABS(C - 44) = 1 THEN T := $1FDFF9; { +, - }
  S := T SHR (3 * R.ST) AND 7;
  _RSTEP := S < 7;
  IF S < 7 THEN BEGIN
    IF C = 45 THEN IF S = 1 THEN R.NEG := 1 ELSE R.ENEG := 1;
    IF T = $1B6692 THEN
      IF S = 6 THEN BEGIN IF R.EX < 100000 THEN R.EX := R.EX * 10 + D END
      ELSE IF R.K + D = 0 THEN BEGIN IF S = 3 THEN DEC(R.P10) END
      ELSE BEGIN
        IF R.K < 121 THEN INC(R.K);
        R.DG[R.K] := R.DG[R.K] OR D;
        IF S = 2 THEN INC(R.P10)
      END;
    R.ST := S
  END
END;

{ Reads a number as _RSTEP takes it and rounds the exact value to the
  nearest single, ties to even.  A value that rounds beyond the largest
  single is error 106, as it cannot be represented; one below the
  smallest subnormal rounds to zero. }
PROCEDURE READREAL(F, ZERO: INTEGER; VAR X: REAL);
VAR C, B: INTEGER; SC: _RSCAN; PX: _PINT; IP: _PFILE;
BEGIN
  IP := _INP(F);
  FILLCHAR(SC, SIZEOF(SC), 0);
  C := _RD(IP, F, 2);
  WHILE _RSTEP(SC, C) DO C := _RD(IP, F, 3);
  B := 0;
  IF SC.K > 0 THEN B := _DECBITS(SC.DG, SC.P10 + SC.EX * (1 - 2 * SC.ENEG));
  IF (B < 0) OR (SC.ST AND 2 = 0) THEN _NUMERR;
  PX := @X; PX^ := B OR SC.NEG SHL 31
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

{ WRITE's text of X as a STRING for D < 0, else X in fixed notation with
  D (at most 80 taken) decimals, cut at 80 characters. }
PROCEDURE _REALSTR(X: REAL; D: INTEGER; VAR S: STRING);
VAR PX: _PINT; T: _RTEXT; N: INTEGER;
BEGIN
  PX := @X;
  IF D > 80 THEN D := 80;
  IF D < 0 THEN N := _SHORTCHARS(PX^, T) ELSE N := _FIXCHARS(PX^, D, T);
  IF N > 80 THEN N := 80;
  T[N] := #0;
  MOVE(T, S, N + 1)
END;

{ Field widths, WRITE(x : W) and WRITE(r : W : D).  A field is the item's
  own text after as many blanks as make it W characters; a text longer
  than W is written whole.  These routines use no quoted literals, so that
  a program without widths keeps its data segment. }

{ The blanks (characters C) in front of a text of LEN characters in a
  field of W. }
PROCEDURE _WRITEPAD(F, W, LEN, C: INTEGER);
VAR B: ARRAY [0..31] OF CHAR;
BEGIN
  W := W - LEN;
  IF W > 0 THEN BEGIN
    FILLCHAR(B, 32, C);
    WHILE W > 32 DO BEGIN _WR(F, @B, 32); W := W - 32 END;
    _WR(F, @B, W)
  END
END;

PROCEDURE _WRITEINTW(F, ZERO, X, W: INTEGER);
VAR B: _ITEXT; I: INTEGER;
BEGIN
  I := _INTCHARS(X, B);
  _WRITEPAD(F, W, 12 - I, 32);
  _WR(F, @B[I], 12 - I)
END;

PROCEDURE _WRITEBOOLW(F, ZERO, B, W: INTEGER);
BEGIN
  IF B <> 0 THEN _WRITEPAD(F, W, 4, 32) ELSE _WRITEPAD(F, W, 5, 32);
  WRITEBOOLEAN(F, 0, B)
END;

PROCEDURE _WRITECHW(F, ZERO, C, W: INTEGER);
BEGIN _WRITEPAD(F, W, 1, 32); WRITECH(F, 0, C) END;

PROCEDURE _WRITEPTRW(F, ZERO, P, W: INTEGER);
BEGIN _WRITEPAD(F, W, 9, 32); WRITEPOINTER(F, 0, P) END;

{$C-}
PROCEDURE _WRITESTRW(F, SIZE: INTEGER; CONST S: STRING; W: INTEGER);
VAR N: INTEGER;
BEGIN
  N := 0;
  WHILE N < SIZE DO
    IF S[N] = #0 THEN SIZE := N ELSE INC(N);
  _WRITEPAD(F, W, N, 32);
  WRITESTRING(F, N, S)
END;
{$C+}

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
  _WRITEPAD(F, W, N + Z, 32);
  _WR(F, @T, N);
  _WRITEPAD(F, Z, 0, 48)
END;

PROCEDURE _WRITEREALW(F, ZERO: INTEGER; X: REAL; W: INTEGER);
VAR PX: _PINT; T: _RTEXT; N: INTEGER;
BEGIN
  PX := @X;
  N := _SHORTCHARS(PX^, T);
  _WRITEPAD(F, W, N, 32);
  _WR(F, @T, N)
END;

PROCEDURE WRITEREAL(F, ZERO: INTEGER; X: REAL);
BEGIN _WRITEREALW(F, 0, X, 0) END;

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

{ The name of value V of an enumeration, from the table of its names that
  the compiler places: each ends in a zero byte, and an empty name ends the
  table, which is what a value beyond the last gets. }
{$C-}
FUNCTION _ENUMNAME(V: INTEGER; CONST T: STRING): POINTER;
VAR I: INTEGER;
BEGIN
  I := 0;
  IF V < 0 THEN V := 65536;
  WHILE (V > 0) AND (T[I] <> #0) DO BEGIN
    WHILE T[I] <> #0 DO INC(I);
    INC(I);
    DEC(V)
  END;
  _ENUMNAME := @T[I]
END;
{$C+}

{ Sets.  A set stores the bytes LO..HI of the bit map of the values 0..255
  (bit V AND 7 of byte V SHR 3); the compiler passes each set's address
  and describes its bytes by LO + 32 * HI in ten bits of INFO.  Bytes
  outside a set's own count as 0.  The compiler does the operations
  itself; these store a set into a type of fewer elements under -C. }
{$C-}
{ The bits of byte K of the bit map that lie in LO..HI, RANGE being
  LO + 256 * HI. }
FUNCTION _SETMASK(K, RANGE: INTEGER): INTEGER;
VAR L, H: INTEGER;
BEGIN
  L := (RANGE AND 255) - K * 8;
  H := (RANGE SHR 8) - K * 8;
  IF L < 0 THEN L := 0;
  IF H > 7 THEN H := 7;
  IF L > H THEN _SETMASK := 0
  ELSE _SETMASK := (2 SHL H - 1) AND NOT (1 SHL L - 1)
END;

{ D := A for a set type D whose elements are LO..HI (RANGE), INFO
  describing A, then D: elements of A outside LO..HI are left out, and the
  result is 1 if there were any (the compiler checks it with -C), else 0. }
FUNCTION _SETCONV(CONST A: STRING; VAR D: STRING; INFO, RANGE: INTEGER): INTEGER;
VAR K, X, ALO, AHI, DLO, BAD: INTEGER;
BEGIN
  ALO := INFO AND 31; AHI := (INFO SHR 5) AND 31;
  DLO := (INFO SHR 10) AND 31;
  BAD := 0;
  FOR K := ALO TO AHI DO
    IF ORD(A[K - ALO]) AND NOT _SETMASK(K, RANGE) <> 0 THEN BAD := 1;
  FOR K := DLO TO (INFO SHR 15) AND 31 DO BEGIN
    X := 0;
    IF K >= ALO THEN IF K <= AHI THEN X := ORD(A[K - ALO]);
    D[K - DLO] := CHR(X AND _SETMASK(K, RANGE))
  END;
  _SETCONV := BAD
END;

{ The same for an assignment, whose destination comes first. }
FUNCTION _SETSTORE(VAR D: STRING; CONST A: STRING; INFO, RANGE: INTEGER): INTEGER;
BEGIN _SETSTORE := _SETCONV(A, D, (INFO SHR 10) + (INFO AND 1023) SHL 10, RANGE) END;

{ Adds FIRST..LAST to D, leaving out what lies beyond D's bytes. }
PROCEDURE _SETRANGE(VAR D: STRING; FIRST, LAST, INFO: INTEGER);
VAR K, LO: INTEGER;
BEGIN
  LO := (INFO AND 31) * 8;
  IF FIRST < LO THEN FIRST := LO;
  K := ((INFO SHR 5) AND 31) * 8 + 7;
  IF LAST > K THEN LAST := K;
  FOR K := FIRST TO LAST DO
    D[K SHR 3 - LO SHR 3] := CHR(ORD(D[K SHR 3 - LO SHR 3]) OR 1 SHL (K AND 7))
END;
{$C+}

{ Typed and untyped files.  Their records are those of TEXT files: MODE
  is 1 (read only), 3 (read and write) or 4 (closed), POS holds the record
  size and the buffer stays unused.  Every transfer is one DOS call or a
  few, so nothing waits to be written.  These routines take the file's
  value, whose offset is 0, and pass DI = 0 to DOS, which leaves EDI as
  it was whenever it holds a file value.

  A failure is recorded rather than ending the program when the call was
  compiled with $I- (CHK = 0): its code waits in the last byte of the
  unit's cell (_CELLV.IO) until
  IORESULT reads it, and every routine here does nothing meanwhile. }

FUNCTION _IOSTATE: _PSHORT;
BEGIN _IOSTATE := _PSHORT(INTEGER(_CELL) + 6) END;

{$C-}
{ Error N with the text in the bytes of Q0 to Q7, which lie in memory
  from Q0 up (parameters declared last come first); the text is made of
  codes: a quoted one would lie in the data segment of every program. }
PROCEDURE _IOTEXT(N, Q7, Q6, Q5, Q4, Q3, Q2, Q1, Q0: INTEGER);
VAR S: STRING;
BEGIN
  MOVE(Q0, S, 32);
  _RTERR(N, S)
END;
{$C+}

{ The error of code N, any unknown one as 5. }
PROCEDURE _IOMSG(N: INTEGER);
BEGIN
  CASE N OF
    2: _IOTEXT(2, 0, 0, 0, $64, $6E756F66, $20746F6E, $20656C69, $46203A32);
    3: _IOTEXT(3, 0, 0, 0, $64, $6E756F66, $20746F6E, $20687461, $50203A33);
    4: _IOTEXT(4, 0, 0, $7365, $6C696620, $6E65706F, $20796E61, $6D206F6F, $54203A34);
    100: _IOTEXT(100, 0, 0, 0, $726F7272, $65206461, $6572206B, $73694420, $3A303031);
    101: _IOTEXT(101, 0, 0, $72, $6F727265, $20657469, $7277206B, $73694420, $3A313031);
    102: _IOTEXT(102, 0, 0, $6465, $6E676973, $73612074, $6F6E2065, $6C694620, $3A323031);
    103: _IOTEXT(103, 0, 0, 0, $6E65, $706F2074, $6F6E2065, $6C694620, $3A333031);
    104: _IOTEXT(104, 0, $7475706E, $6920726F, $66206E65, $706F2074, $6F6E2065, $6C694620, $3A343031);
    105: _IOTEXT(105, $74, $75707475, $6F20726F, $66206E65, $706F2074, $6F6E2065, $6C694620, $3A353031);
  ELSE _IOTEXT(5, 0, 0, $64, $65696E65, $64207373, $65636361, $20656C69, $46203A35)
  END
END;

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

{ FILEPOS (HOW 1), FILESIZE (2), in whole records, and EOF (3): the
  position against the size, in records too, so that a part of a record
  at the end of the file is past its end. }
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
    ELSE IF C DIV P^.POS >= E DIV P^.POS THEN _BPOS := -1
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
