{ TARN library module Crt: the 80x25 colour text screen, the keyboard,
  delays and the speaker.

  Coordinates are 1-based and relative to the current window.  Once a
  program uses Crt, WRITE and WRITELN to the console go through the
  _CON routines below: at the cursor, in the current colours, wrapping and
  scrolling inside the window; when standard output is not the console
  (redirected to a file) they write through DOS as before, so the output
  can still be captured.

  The module's state (colours, window, a pending extended key) lives in
  the bytes of a string literal, whose first four bytes say whether it has
  been set up yet: programs leave their global variables uninitialised.
  Characters are written as codes (#58 for ':'): a quoted one would take
  two bytes of the data segment of every program that uses the module. }

CONST
  Black = 0; Blue = 1; Green = 2; Cyan = 3; Red = 4; Magenta = 5; Brown = 6; LightGray = 7;
  DarkGray = 8; LightBlue = 9; LightGreen = 10; LightCyan = 11; LightRed = 12; LightMagenta = 13;
  Yellow = 14; White = 15; Blink = 128;

TYPE
  _CRTSTATE = RECORD
    TAG: INTEGER;
    ATTR, NORM: SMALLINT;            { current attribute, the one at start }
    X1, Y1, X2, Y2: SMALLINT;        { window, 0-based, inclusive }
    CON: SMALLINT;                   { 1 when standard output is the console }
    PEND: SMALLINT                   { scan code still to come from ReadKey }
  END;
  _PCRTSTATE = ^_CRTSTATE;
  _SCREEN = ARRAY [0..1999] OF SMALLINT;
  _PSCREEN = ^_SCREEN;
  _BYTES = ARRAY [0..32767] OF CHAR;
  _PBYTES = ^_BYTES;

FUNCTION _CRTCELL(CONST CELL: STRING): _PCRTSTATE;
BEGIN _CRTCELL := @CELL END;

PROCEDURE _VIDEO(VAR R: _REGS);
BEGIN R.DI := 0; R.FL := $0202; INTR($10, @R) END;

FUNCTION _CRT: _PCRTSTATE;
VAR P: _PCRTSTATE; R: _REGS;
BEGIN
  P := _CRTCELL('CRT state of 20 bytes');
  IF P^.TAG = $20545243 THEN BEGIN     { still the literal's 'CRT ' }
    R.AX := $0800; R.BX := 0; _VIDEO(R);
    P^.NORM := (R.AX SHR 8) AND 255;
    IF P^.NORM = 0 THEN P^.NORM := LightGray;
    P^.ATTR := P^.NORM;
    P^.X1 := 0; P^.Y1 := 0; P^.X2 := 79; P^.Y2 := 24;
    P^.PEND := 0;
    { A character device that is the console output (IOCTL bits 7 and 1). }
    R.AX := $4400; R.BX := 1; R.DI := 0; R.FL := $0202;
    INTR($21, @R);
    P^.CON := 0;
    IF ((R.FL AND 1) = 0) AND ((R.DX AND $82) = $82) THEN P^.CON := 1;
    P^.TAG := 0
  END;
  _CRT := P
END;

{ The cursor, 0-based on the whole screen. }
PROCEDURE _GETXY(VAR X, Y: INTEGER);
VAR R: _REGS;
BEGIN
  R.AX := $0300; R.BX := 0; _VIDEO(R);
  X := R.DX AND 255; Y := (R.DX SHR 8) AND 255
END;

PROCEDURE _SETXY(X, Y: INTEGER);
VAR R: _REGS;
BEGIN
  R.AX := $0200; R.BX := 0; R.DX := Y * 256 + X; _VIDEO(R)
END;

{ Whether the screen is in a graphics mode (4 to 6, 0Dh and up), where
  the text screen's memory is not what shows. }
FUNCTION _GRAPHICS: BOOLEAN;
VAR R: _REGS; M: INTEGER;
BEGIN
  R.AX := $0F00; R.BX := 0; _VIDEO(R);
  M := R.AX AND $7F;
  _GRAPHICS := ((M >= 4) AND (M <= 6)) OR (M >= $0D)
END;

{ Scrolls the window up by N lines (0 clears it), blanks in the current
  colours; in a graphics mode BH is the colour of the pixels, the
  background. }
PROCEDURE _SCROLL(C: _PCRTSTATE; N: INTEGER);
VAR R: _REGS;
BEGIN
  R.AX := $0600 + N; R.BX := (C^.ATTR AND 255) * 256;
  IF _GRAPHICS THEN R.BX := (C^.ATTR AND $70) * 16;
  R.CX := C^.Y1 * 256 + C^.X1; R.DX := C^.Y2 * 256 + C^.X2;
  _VIDEO(R)
END;

{ In a graphics mode: N characters from P through the BIOS teletype, which
  draws them at the cursor in the foreground colour and moves it as the
  BIOS does in that mode; a tab is blanks to the next multiple of 8
  columns, the bell is silent. }
PROCEDURE _CRTDRAW(C: _PCRTSTATE; Q: _PBYTES; N: INTEGER);
VAR R: _REGS; I, K, X, Y: INTEGER; CH: CHAR;
BEGIN
  FOR I := 0 TO N - 1 DO BEGIN
    CH := Q^[I];
    K := 1;
    IF CH = #9 THEN BEGIN _GETXY(X, Y); K := 8 - X MOD 8; CH := #32 END;
    IF CH = #7 THEN K := 0;
    WHILE K > 0 DO BEGIN
      R.AX := $0E00 + ORD(CH); R.BX := C^.ATTR AND 15; _VIDEO(R);
      DEC(K)
    END
  END
END;

{ N characters from P at the cursor: CR, LF, backspace and tab move it,
  the bell is silent, everything else is shown. }
PROCEDURE _CRTWRITE(P: POINTER; N: INTEGER);
VAR C: _PCRTSTATE; Q: _PBYTES; SCR: _PSCREEN; X, Y, I, A, K: INTEGER; CH: CHAR;
BEGIN
  C := _CRT; Q := P; SCR := _PSCREEN($B8000000);
  IF _GRAPHICS THEN _CRTDRAW(C, Q, N)
  ELSE BEGIN
    _GETXY(X, Y);
    IF (X < C^.X1) OR (X > C^.X2) THEN X := C^.X1;
    IF Y < C^.Y1 THEN Y := C^.Y1;
    IF Y > C^.Y2 THEN Y := C^.Y2;
    A := (C^.ATTR AND 255) * 256;
    FOR I := 0 TO N - 1 DO BEGIN
      CH := Q^[I];
      K := 0;
      IF CH = #13 THEN X := C^.X1
      ELSE IF CH = #10 THEN INC(Y)
      ELSE IF CH = #8 THEN BEGIN IF X > C^.X1 THEN DEC(X) END
      ELSE IF CH = #9 THEN K := 8 - (X - C^.X1) MOD 8
      ELSE IF CH <> #7 THEN K := 1;
      WHILE K > 0 DO BEGIN
        IF CH = #9 THEN SCR^[Y * 80 + X] := 32 + A ELSE SCR^[Y * 80 + X] := ORD(CH) + A;
        INC(X); DEC(K);
        IF X > C^.X2 THEN BEGIN X := C^.X1; INC(Y); K := 0 END;
        IF Y > C^.Y2 THEN BEGIN _SCROLL(C, 1); Y := C^.Y2 END
      END;
      IF Y > C^.Y2 THEN BEGIN _SCROLL(C, 1); Y := C^.Y2 END
    END;
    _SETXY(X, Y)
  END
END;

{ S behind blanks that make it W characters wide. }
PROCEDURE _CRTFIELD(CONST S: STRING; W: INTEGER);
VAR B: STRING; N: INTEGER;
BEGIN
  N := 0;
  WHILE (N < 80) AND (S[N] <> #0) DO INC(N);
  W := W - N;
  B[0] := #32;
  WHILE W > 0 DO BEGIN _CRTWRITE(@B, 1); DEC(W) END;
  _CRTWRITE(@S, N)
END;

{ Whether console output goes to the screen by the routines above: when
  standard output is the console, and in a graphics mode in any case,
  where DOS would draw it in a colour of its own or not at all. }
FUNCTION _ONSCREEN: BOOLEAN;
VAR C: _PCRTSTATE;
BEGIN
  C := _CRT;
  IF C^.CON = 1 THEN _ONSCREEN := TRUE ELSE _ONSCREEN := _GRAPHICS
END;

{ The console's WRITE routines, one for each of the system unit's. }

PROCEDURE _CONWRITESTRING(F, SIZE: INTEGER; CONST S: STRING);
VAR N: INTEGER;
BEGIN
  IF _ONSCREEN THEN BEGIN
    N := 0;
    WHILE N < SIZE DO
      IF S[N] = #0 THEN SIZE := N ELSE INC(N);
    _CRTWRITE(@S, N)
  END
  ELSE WRITESTRING(F, SIZE, S)
END;

PROCEDURE _CON_WRITESTRW(F, SIZE: INTEGER; CONST S: STRING; W: INTEGER);
VAR N: INTEGER; B: STRING;
BEGIN
  IF _ONSCREEN THEN BEGIN
    N := 0;
    WHILE N < SIZE DO
      IF S[N] = #0 THEN SIZE := N ELSE INC(N);
    B[0] := #32;
    WHILE W > N DO BEGIN _CRTWRITE(@B, 1); DEC(W) END;
    _CRTWRITE(@S, N)
  END
  ELSE _WRITESTRW(F, SIZE, S, W)
END;

PROCEDURE _CONWRITECH(F, ZERO, C: INTEGER);
BEGIN IF _ONSCREEN THEN _CRTWRITE(@C, 1) ELSE WRITECH(F, ZERO, C) END;

PROCEDURE _CON_WRITECHW(F, ZERO, C, W: INTEGER);
VAR S: STRING;
BEGIN
  IF _ONSCREEN THEN BEGIN S[0] := CHR(C); S[1] := #0; _CRTFIELD(S, W) END
  ELSE _WRITECHW(F, ZERO, C, W)
END;

PROCEDURE _CONWRITENEWLINE(F, ZERO: INTEGER);
VAR W: INTEGER;
BEGIN
  IF _ONSCREEN THEN BEGIN W := $0A0D; _CRTWRITE(@W, 2) END
  ELSE WRITENEWLINE(F, ZERO)
END;

PROCEDURE _CON_WRITEINTW(F, ZERO, X, W: INTEGER);
VAR S: STRING;
BEGIN
  IF _ONSCREEN THEN BEGIN _INTTEXT(X, S); _CRTFIELD(S, W) END
  ELSE _WRITEINTW(F, ZERO, X, W)
END;

PROCEDURE _CONWRITEINT(F, ZERO, X: INTEGER);
BEGIN IF _ONSCREEN THEN _CON_WRITEINTW(F, ZERO, X, 0) ELSE WRITEINT(F, ZERO, X) END;

PROCEDURE _CON_WRITEBOOLW(F, ZERO, B, W: INTEGER);
BEGIN
  IF NOT _ONSCREEN THEN _WRITEBOOLW(F, ZERO, B, W)
  ELSE IF B <> 0 THEN _CRTFIELD('TRUE', W)
  ELSE _CRTFIELD('FALSE', W)
END;

PROCEDURE _CONWRITEBOOLEAN(F, ZERO, B: INTEGER);
BEGIN IF _ONSCREEN THEN _CON_WRITEBOOLW(F, ZERO, B, 0) ELSE WRITEBOOLEAN(F, ZERO, B) END;

PROCEDURE _CON_WRITEPTRW(F, ZERO, P, W: INTEGER);
VAR S: STRING; I, K, D: INTEGER;
BEGIN
  IF _ONSCREEN THEN BEGIN
    K := 0;
    FOR I := 1 TO 8 DO BEGIN
      D := (P SHR 28) AND 15; P := P SHL 4;
      IF D > 9 THEN D := D + 7;
      S[K] := CHR(48 + D); INC(K);
      IF K = 4 THEN BEGIN S[4] := #58; K := 5 END
    END;
    S[9] := #0;
    _CRTFIELD(S, W)
  END
  ELSE _WRITEPTRW(F, ZERO, P, W)
END;

PROCEDURE _CONWRITEPOINTER(F, ZERO, P: INTEGER);
BEGIN IF _ONSCREEN THEN _CON_WRITEPTRW(F, ZERO, P, 0) ELSE WRITEPOINTER(F, ZERO, P) END;

PROCEDURE _CON_WRITEREALW(F, ZERO: INTEGER; X: REAL; W: INTEGER);
VAR S: STRING;
BEGIN
  IF _ONSCREEN THEN BEGIN _REALSTR(X, -1, S); _CRTFIELD(S, W) END
  ELSE _WRITEREALW(F, ZERO, X, W)
END;

PROCEDURE _CONWRITEREAL(F, ZERO: INTEGER; X: REAL);
BEGIN IF _ONSCREEN THEN _CON_WRITEREALW(F, ZERO, X, 0) ELSE WRITEREAL(F, ZERO, X) END;

PROCEDURE _CON_WRITEREALF(F, ZERO: INTEGER; X: REAL; W, D: INTEGER);
VAR S: STRING;
BEGIN
  IF D < 0 THEN D := 0;
  IF _ONSCREEN THEN BEGIN _REALSTR(X, D, S); _CRTFIELD(S, W) END
  ELSE _WRITEREALF(F, ZERO, X, W, D)
END;

{ The screen. }

PROCEDURE ClrScr;
VAR C: _PCRTSTATE;
BEGIN C := _CRT; _SCROLL(C, 0); _SETXY(C^.X1, C^.Y1) END;

{ Blanks from the cursor to the window's right edge; the cursor stays. }
PROCEDURE ClrEol;
VAR C: _PCRTSTATE; SCR: _PSCREEN; X, Y: INTEGER;
BEGIN
  C := _CRT; SCR := _PSCREEN($B8000000);
  _GETXY(X, Y);
  WHILE X <= C^.X2 DO BEGIN SCR^[Y * 80 + X] := 32 + (C^.ATTR AND 255) * 256; INC(X) END
END;

{ A position outside the window is ignored. }
PROCEDURE GotoXY(X, Y: INTEGER);
VAR C: _PCRTSTATE;
BEGIN
  C := _CRT;
  IF (X >= 1) AND (Y >= 1) AND (X <= C^.X2 - C^.X1 + 1) AND (Y <= C^.Y2 - C^.Y1 + 1) THEN
    _SETXY(C^.X1 + X - 1, C^.Y1 + Y - 1)
END;

FUNCTION WhereX: INTEGER;
VAR X, Y: INTEGER; C: _PCRTSTATE;
BEGIN C := _CRT; _GETXY(X, Y); WhereX := X - C^.X1 + 1 END;

FUNCTION WhereY: INTEGER;
VAR X, Y: INTEGER; C: _PCRTSTATE;
BEGIN C := _CRT; _GETXY(X, Y); WhereY := Y - C^.Y1 + 1 END;

{ Columns X1..X2 and rows Y1..Y2 of the screen (1-based) become the
  window, and the cursor goes to its top left; a window that does not fit
  on the screen is ignored. }
PROCEDURE Window(X1, Y1, X2, Y2: INTEGER);
VAR C: _PCRTSTATE;
BEGIN
  C := _CRT;
  IF (X1 >= 1) AND (X1 <= X2) AND (X2 <= 80) AND (Y1 >= 1) AND (Y1 <= Y2) AND (Y2 <= 25) THEN BEGIN
    C^.X1 := X1 - 1; C^.Y1 := Y1 - 1; C^.X2 := X2 - 1; C^.Y2 := Y2 - 1;
    _SETXY(C^.X1, C^.Y1)
  END
END;

FUNCTION TextAttr: INTEGER;
VAR C: _PCRTSTATE;
BEGIN C := _CRT; TextAttr := C^.ATTR AND 255 END;

PROCEDURE SetTextAttr(A: INTEGER);
VAR C: _PCRTSTATE;
BEGIN C := _CRT; C^.ATTR := A AND 255 END;

{ Colours 0..15, plus Blink (or 16 and up) for blinking. }
PROCEDURE TextColor(Color: INTEGER);
VAR C: _PCRTSTATE;
BEGIN
  C := _CRT;
  IF (Color AND $F0) <> 0 THEN Color := (Color AND 15) OR Blink;
  C^.ATTR := (C^.ATTR AND $70) OR Color
END;

PROCEDURE TextBackground(Color: INTEGER);
VAR C: _PCRTSTATE;
BEGIN C := _CRT; C^.ATTR := (C^.ATTR AND $8F) OR ((Color AND 7) SHL 4) END;

PROCEDURE HighVideo;
VAR C: _PCRTSTATE;
BEGIN C := _CRT; C^.ATTR := C^.ATTR OR 8 END;

PROCEDURE LowVideo;
VAR C: _PCRTSTATE;
BEGIN C := _CRT; C^.ATTR := C^.ATTR AND $F7 END;

{ The colours the screen had at the cursor when the program started. }
PROCEDURE NormVideo;
VAR C: _PCRTSTATE;
BEGIN C := _CRT; C^.ATTR := C^.NORM END;

PROCEDURE CursorOn;
VAR R: _REGS;
BEGIN R.AX := $0100; R.CX := $0607; _VIDEO(R) END;

PROCEDURE CursorOff;
VAR R: _REGS;
BEGIN R.AX := $0100; R.CX := $2000; _VIDEO(R) END;

{ The keyboard. }

FUNCTION KeyPressed: BOOLEAN;
VAR R: _REGS; C: _PCRTSTATE;
BEGIN
  C := _CRT;
  IF C^.PEND <> 0 THEN KeyPressed := TRUE
  ELSE BEGIN
    R.AX := $0100; R.DI := 0; R.FL := $0202;
    INTR($16, @R);
    KeyPressed := (R.FL AND $40) = 0          { ZF clear: a key waits }
  END
END;

{ The next key, waiting for one; an extended key (arrows, function keys)
  gives CHR(0) first and its scan code at the next call. }
FUNCTION ReadKey: CHAR;
VAR C: _PCRTSTATE; R: _REGS;
BEGIN
  C := _CRT;
  IF C^.PEND <> 0 THEN BEGIN ReadKey := CHR(C^.PEND); C^.PEND := 0 END
  ELSE BEGIN
    R.AX := 0; R.DI := 0; R.FL := $0202;
    INTR($16, @R);
    IF ((R.AX AND 255) = 0) OR ((R.AX AND 255) = $E0) AND ((R.AX SHR 8) AND 255 <> 0) THEN BEGIN
      C^.PEND := (R.AX SHR 8) AND 255;
      ReadKey := #0
    END
    ELSE ReadKey := CHR(R.AX AND 255)
  END
END;

{ Time and sound. }

{ Waits MS milliseconds through the BIOS wait (INT 15h AH=86h, in
  microseconds), a minute at a time so that the count never overflows;
  where the BIOS has no such wait, on the clock tick of 55 ms. }
PROCEDURE Delay(MS: INTEGER);
VAR R: _REGS; US, N, T0, T: INTEGER; TICKS: _PINT;
BEGIN
  WHILE MS > 0 DO BEGIN
    N := MS;
    IF N > 60000 THEN N := 60000;
    MS := MS - N;
    US := N * 1000;
    R.AX := $8600; R.CX := US SHR 16; R.DX := US AND $FFFF; R.DI := 0; R.FL := $0202;
    INTR($15, @R);
    IF (R.FL AND 1) <> 0 THEN BEGIN
      TICKS := _PINT($0040006C);
      T0 := TICKS^;
      T := (N * 2 + 109) DIV 110;
      WHILE TICKS^ - T0 < T DO
        IF TICKS^ < T0 THEN T0 := TICKS^        { past midnight }
    END
  END
END;

{ The speaker at HZ through the timer's channel 2, until NoSound. }
PROCEDURE Sound(Hz: INTEGER);
VAR D, V: INTEGER;
BEGIN
  IF Hz > 18 THEN BEGIN
    D := 1193182 DIV Hz;
    OUTP($43, $B6); OUTP($42, D AND 255); OUTP($42, D SHR 8);
    INP($61, V); OUTP($61, V OR 3)
  END
END;

PROCEDURE NoSound;
VAR V: INTEGER;
BEGIN INP($61, V); OUTP($61, V AND $FC) END;
