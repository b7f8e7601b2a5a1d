{ TARN library module Dos: the command line, the clock, the environment,
  files, directories and running other programs, through DOS (INT 21h).

  Every routine reports failure through its result and never stops the
  program.  Names are DOS paths of at most 80 characters, ended by the
  zero byte that every STRING and literal has.
  Characters are written as codes (#58 for ':'): a quoted one would take
  two bytes of the data segment of every program that uses the module. }

TYPE
  SearchRec = RECORD
    _DTA: ARRAY [0..42] OF CHAR;     { DOS's search state between calls }
    Name: STRING;                    { the file name found, as DOS gives it }
    Size: INTEGER;                   { in bytes }
    Attr: INTEGER;                   { the attributes below }
    Time: INTEGER                    { DOS date (high word) and time (low) }
  END;
  _DOSMEM = ARRAY [0..65534] OF CHAR;
  _PDOSMEM = ^_DOSMEM;

CONST
  ReadOnly = $01; Hidden = $02; SysFile = $04; VolumeID = $08; Directory = $10; Archive = $20;
  AnyFile = $3F;

{ INT 21h with register record R; true when DOS leaves the carry clear. }
FUNCTION _INT21(VAR R: _REGS): BOOLEAN;
BEGIN
  R.FL := $0202;
  INTR($21, @R);
  _INT21 := (R.FL AND 1) = 0
END;

{ The segment of the program segment prefix as a far pointer. }
FUNCTION _PSP: _PDOSMEM;
VAR R: _REGS;
BEGIN
  R.AX := $6200; R.DI := 0;
  IF _INT21(R) THEN;
  _PSP := _PDOSMEM((R.BX AND $FFFF) SHL 16)
END;

{ Argument N of the command tail (from 1) into S when there is one; the
  number of arguments.  Blanks and tabs separate them; double quotes group
  blanks into one and are dropped. }
FUNCTION _ARG(N: INTEGER; VAR S: STRING): INTEGER;
VAR P: _PDOSMEM; I, L, K, C: INTEGER; QUOTED, INARG: BOOLEAN; CH: CHAR;
BEGIN
  P := _PSP;
  L := ORD(P^[128]);
  IF L > 127 THEN L := 127;
  C := 0; K := 0; QUOTED := FALSE; INARG := FALSE;
  FOR I := 129 TO 128 + L DO BEGIN
    CH := P^[I];
    IF CH = #13 THEN L := 0                    { the tail ends early }
    ELSE IF L > 0 THEN
      IF CH = #34 THEN BEGIN
        QUOTED := NOT QUOTED;
        IF NOT INARG THEN BEGIN INARG := TRUE; INC(C) END
      END
      ELSE IF (CH <= #32) AND NOT QUOTED THEN INARG := FALSE
      ELSE BEGIN
        IF NOT INARG THEN BEGIN INARG := TRUE; INC(C) END;
        IF (C = N) AND (K < 80) THEN BEGIN S[K] := CH; INC(K) END
      END
  END;
  IF N <= C THEN S[K] := #0;
  _ARG := C
END;

FUNCTION ParamCount: INTEGER;
VAR S: STRING;
BEGIN ParamCount := _ARG(0, S) END;

{ Argument I into S, or '' when there is none; ParamStr(0) is the
  program's own path. }
PROCEDURE ParamStr(I: INTEGER; VAR S: STRING);
VAR P: _PDOSMEM; K, J: INTEGER;
BEGIN
  S[0] := #0;
  IF I = 0 THEN BEGIN
    { The environment's strings end with an empty one, then a count and
      the path. }
    P := _PSP;
    P := _PDOSMEM((ORD(P^[44]) + ORD(P^[45]) * 256) SHL 16);
    J := 0;
    WHILE (P^[J] <> #0) OR (P^[J + 1] <> #0) DO INC(J);
    J := J + 4; K := 0;
    WHILE (K < 80) AND (P^[J + K] <> #0) DO BEGIN S[K] := P^[J + K]; INC(K) END;
    S[K] := #0
  END
  ELSE IF I > 0 THEN
    IF _ARG(I, S) < I THEN S[0] := #0
END;

{ The value of environment variable NAME (any case), or '' without one. }
PROCEDURE GetEnv(CONST Name: STRING; VAR Value: STRING);
VAR P: _PDOSMEM; J, K: INTEGER; SAME, FOUND: BOOLEAN; A, B: CHAR;
BEGIN
  P := _PSP;
  P := _PDOSMEM((ORD(P^[44]) + ORD(P^[45]) * 256) SHL 16);
  J := 0; FOUND := FALSE;
  Value[0] := #0;
  WHILE NOT FOUND AND (P^[J] <> #0) DO BEGIN
    K := 0; SAME := TRUE;
    WHILE SAME AND (K < 80) AND (Name[K] <> #0) DO BEGIN
      A := Name[K]; B := P^[J + K];
      IF (A >= #97) AND (A <= #122) THEN A := CHR(ORD(A) - 32);
      IF (B >= #97) AND (B <= #122) THEN B := CHR(ORD(B) - 32);
      SAME := A = B;
      INC(K)
    END;
    IF SAME AND (K > 0) AND (P^[J + K] = #61) THEN BEGIN
      FOUND := TRUE;
      J := J + K + 1; K := 0;
      WHILE (K < 80) AND (P^[J + K] <> #0) DO BEGIN Value[K] := P^[J + K]; INC(K) END;
      Value[K] := #0
    END
    ELSE BEGIN
      WHILE P^[J] <> #0 DO INC(J);
      INC(J)
    END
  END
END;

PROCEDURE GetTime(VAR Hour, Minute, Second, Sec100: INTEGER);
VAR R: _REGS;
BEGIN
  R.AX := $2C00; R.DI := 0;
  IF _INT21(R) THEN;
  Hour := (R.CX SHR 8) AND 255; Minute := R.CX AND 255;
  Second := (R.DX SHR 8) AND 255; Sec100 := R.DX AND 255
END;

{ DayOfWeek: 0 for Sunday. }
PROCEDURE GetDate(VAR Year, Month, Day, DayOfWeek: INTEGER);
VAR R: _REGS;
BEGIN
  R.AX := $2A00; R.DI := 0;
  IF _INT21(R) THEN;
  Year := R.CX AND $FFFF; Month := (R.DX SHR 8) AND 255; Day := R.DX AND 255;
  DayOfWeek := R.AX AND 255
END;

{ The attributes of NAME, or -1 when it does not exist. }
FUNCTION _ATTROF(CONST Name: STRING): INTEGER;
VAR R: _REGS;
BEGIN
  R.AX := $4300; R.DI := 0;
  R.DX := INTEGER(@Name); R.DS := R.DX SHR 16;
  IF _INT21(R) THEN _ATTROF := R.CX AND $FFFF ELSE _ATTROF := -1
END;

FUNCTION FileExists(CONST Name: STRING): BOOLEAN;
VAR A: INTEGER;
BEGIN
  A := _ATTROF(Name);
  FileExists := (A >= 0) AND ((A AND (Directory OR VolumeID)) = 0)
END;

FUNCTION DirectoryExists(CONST Name: STRING): BOOLEAN;
VAR A: INTEGER;
BEGIN
  A := _ATTROF(Name);
  DirectoryExists := (A >= 0) AND ((A AND Directory) <> 0)
END;

FUNCTION DeleteFile(CONST Name: STRING): BOOLEAN;
BEGIN DeleteFile := _DOS(0, 0, 0, 0, INTEGER(@Name), 0, 0, $4100) >= 0 END;

FUNCTION RenameFile(CONST OldName, NewName: STRING): BOOLEAN;
VAR R: _REGS; N: STRING; I: INTEGER;
BEGIN
  { DOS takes the new name at ES:DI, ES being the register record's
    segment: a copy beside the record is in that segment. }
  I := 0;
  WHILE (I < 80) AND (NewName[I] <> #0) DO BEGIN N[I] := NewName[I]; INC(I) END;
  N[I] := #0;
  R.AX := $5600;
  R.DX := INTEGER(@OldName); R.DS := R.DX SHR 16;
  R.DI := INTEGER(@N) AND $FFFF;
  RenameFile := _INT21(R)
END;

FUNCTION MkDir(CONST Name: STRING): BOOLEAN;
BEGIN MkDir := _DOS(0, 0, 0, 0, INTEGER(@Name), 0, 0, $3900) >= 0 END;

FUNCTION RmDir(CONST Name: STRING): BOOLEAN;
BEGIN RmDir := _DOS(0, 0, 0, 0, INTEGER(@Name), 0, 0, $3A00) >= 0 END;

FUNCTION ChDir(CONST Name: STRING): BOOLEAN;
BEGIN ChDir := _DOS(0, 0, 0, 0, INTEGER(@Name), 0, 0, $3B00) >= 0 END;

{ The current drive and directory, as C:\DIR\SUB. }
FUNCTION GetDir(VAR S: STRING): BOOLEAN;
VAR R: _REGS; B: ARRAY [0..63] OF CHAR; I: INTEGER; OK: BOOLEAN;
BEGIN
  R.AX := $1900; R.DI := 0;
  OK := _INT21(R);
  S[0] := CHR(65 + (R.AX AND 255)); S[1] := #58; S[2] := #92; S[3] := #0;
  R.AX := $4700; R.DX := 0;
  R.SI := INTEGER(@B); R.DS := R.SI SHR 16; R.SI := R.SI AND $FFFF;
  IF _INT21(R) AND OK THEN BEGIN
    I := 0;
    WHILE (I < 64) AND (B[I] <> #0) DO BEGIN S[I + 3] := B[I]; INC(I) END;
    S[I + 3] := #0
  END
  ELSE OK := FALSE;
  GetDir := OK
END;

{ One search call (4Eh or 4Fh) with SR's DTA; 0, or DOS's error code (18
  when nothing more matches). }
FUNCTION _FIND(VAR R: _REGS; VAR SR: SearchRec): INTEGER;
VAR Q: _REGS; I: INTEGER; PW: _PSMALL; PL: _PINT;
BEGIN
  Q.AX := $1A00; Q.DI := 0;
  Q.DX := INTEGER(@SR._DTA); Q.DS := Q.DX SHR 16;
  IF _INT21(Q) THEN;
  R.DI := 0;
  IF _INT21(R) THEN BEGIN
    _FIND := 0;
    SR.Attr := ORD(SR._DTA[21]);
    PW := @SR._DTA[22]; SR.Time := PW^ AND $FFFF;
    PW := @SR._DTA[24]; SR.Time := SR.Time OR ((PW^ AND $FFFF) SHL 16);
    PL := @SR._DTA[26]; SR.Size := PL^;
    I := 0;
    WHILE (I < 13) AND (SR._DTA[30 + I] <> #0) DO BEGIN SR.Name[I] := SR._DTA[30 + I]; INC(I) END;
    SR.Name[I] := #0
  END
  ELSE _FIND := R.AX AND $FFFF
END;

{ The first file that matches PATTERN (wildcards * and ?) with attributes
  among ATTR (plain files always match): 0 and SR filled, or DOS's error
  code (2, 3 or 18). }
FUNCTION FindFirst(CONST Pattern: STRING; Attr: INTEGER; VAR SR: SearchRec): INTEGER;
VAR R: _REGS;
BEGIN
  R.AX := $4E00; R.CX := Attr;
  R.DX := INTEGER(@Pattern); R.DS := R.DX SHR 16;
  FindFirst := _FIND(R, SR)
END;

FUNCTION FindNext(VAR SR: SearchRec): INTEGER;
VAR R: _REGS;
BEGIN
  R.AX := $4F00;
  FindNext := _FIND(R, SR)
END;

{ The major version in the low byte, the minor one in the high byte. }
FUNCTION DosVersion: INTEGER;
BEGIN DosVersion := _DOS(0, 0, 0, 0, 0, 0, 0, $3000) AND $FFFF END;

{ Free bytes on DRIVE (0 the current one, 1 A:, 2 B:, ...), at most
  2147483647; -1 for a drive that does not exist. }
FUNCTION DiskFree(Drive: INTEGER): INTEGER;
VAR R: _REGS; F: REAL;
BEGIN
  R.AX := $3600; R.DX := Drive; R.DI := 0;
  IF _INT21(R) THEN;
  IF (R.AX AND $FFFF) = $FFFF THEN DiskFree := -1
  ELSE BEGIN
    F := 1.0 * (R.AX AND $FFFF) * (R.BX AND $FFFF) * (R.CX AND $FFFF);
    IF F > 2147483647.0 THEN DiskFree := 2147483647
    ELSE DiskFree := (R.AX AND $FFFF) * (R.BX AND $FFFF) * (R.CX AND $FFFF)
  END
END;

{ Runs the program PATH (a full name with its extension) with the command
  line ARGS and waits for it: its exit code, or minus DOS's error code
  when it cannot be started (2 not found, 8 not enough memory, ...). }
FUNCTION Exec(CONST Path, Args: STRING): INTEGER;
VAR
  R: _REGS;
  BLOCK: ARRAY [0..6] OF SMALLINT;   { environment, tail, two FCBs }
  TAIL: ARRAY [0..127] OF CHAR;
  I, N, T: INTEGER;
BEGIN
  N := 0;
  WHILE (N < 80) AND (Args[N] <> #0) DO BEGIN TAIL[N + 2] := Args[N]; INC(N) END;
  TAIL[1] := #32; TAIL[0] := CHR(N + 1); TAIL[N + 2] := #13;
  IF N = 0 THEN BEGIN TAIL[0] := #0; TAIL[1] := #13 END;
  T := INTEGER(@TAIL);
  BLOCK[0] := 0;                       { the parent's environment }
  BLOCK[1] := T AND $FFFF; BLOCK[2] := T SHR 16;
  { No FCBs: both point at the tail's end, which reads as an empty one. }
  FOR I := 0 TO 1 DO BEGIN
    BLOCK[3 + 2 * I] := (T + 127) AND $FFFF; BLOCK[4 + 2 * I] := T SHR 16
  END;
  TAIL[127] := #0;
  { ES:BX is the block, ES being the register record's segment. }
  R.AX := $4B00; R.DI := 0;
  R.DX := INTEGER(@Path); R.DS := R.DX SHR 16;
  R.BX := INTEGER(@BLOCK) AND $FFFF;
  IF _INT21(R) THEN BEGIN
    R.AX := $4D00;
    IF _INT21(R) THEN;
    Exec := R.AX AND 255
  END
  ELSE Exec := -(R.AX AND $FFFF)
END;
