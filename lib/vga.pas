{ Vga: 320 x 200 pixels in 256 colours, the VGA's mode 13h.

  The screen is 64,000 bytes at A000:0000, one byte a pixel, row by row;
  a byte is an index into the DAC's 256 colours of 6-bit red, green and
  blue.  Drawing goes to the screen or to an off-screen buffer of the same
  shape, selected with SelectBuffer and SelectScreen; every routine clips
  to the 320 x 200 frame and never writes outside it.

  The drawing target and the mode to go back to are variables with initial
  values, so drawing goes to the screen before any SelectBuffer and
  CloseVga finds text mode 3 even without InitVga.  Fills and copies are
  FILLCHAR and MOVE, string instructions. }

CONST
  VgaWidth = 320;
  VgaHeight = 200;

TYPE
  VgaFrame = ARRAY [0..63999] OF CHAR;
  VgaBuffer = ^VgaFrame;
  _VgaFont = ARRAY [0..2047] OF CHAR;
  _VgaPFont = ^_VgaFont;
  _VgaPPFont = ^_VgaPFont;

VAR
  _VgaTarget: VgaBuffer = PTR($A000, 0);
  _VgaOldMode: INTEGER = 3;

{ INT 10h; the parameters, last register first, lie in memory as INTR's
  register record.  Returns AX afterwards. }
FUNCTION _VgaBios(FL, DS, SI, DI, DX, CX, BX, AX: INTEGER): INTEGER;
BEGIN
  DS := 0;
  FL := $0202;                       { interrupts stay enabled }
  INTR($10, @AX);
  _VgaBios := AX AND $FFFF
END;

{ Mode 13h; the mode in use is kept for CloseVga, unless it is 13h
  already. }
PROCEDURE InitVga;
VAR AX: INTEGER;
BEGIN
  AX := _VgaBios(0, 0, 0, 0, 0, 0, 0, $0F00) AND $7F;
  IF AX <> $13 THEN _VgaOldMode := AX;
  AX := _VgaBios(0, 0, 0, 0, 0, 0, 0, $0013);
  _VgaTarget := PTR($A000, 0)
END;

{ Back to the text mode of before InitVga (mode 3 without InitVga). }
PROCEDURE CloseVga;
VAR AX: INTEGER;
BEGIN AX := _VgaBios(0, 0, 0, 0, 0, 0, 0, _VgaOldMode) END;

PROCEDURE PutPixel(X, Y, C: INTEGER);
BEGIN
  IF (X >= 0) AND (X < VgaWidth) AND (Y >= 0) AND (Y < VgaHeight) THEN
    _VgaTarget^[Y * VgaWidth + X] := CHAR(C)
END;

{ The colour at (X, Y), or -1 outside the frame. }
FUNCTION GetPixel(X, Y: INTEGER): INTEGER;
BEGIN
  GetPixel := -1;
  IF (X >= 0) AND (X < VgaWidth) AND (Y >= 0) AND (Y < VgaHeight) THEN
    GetPixel := ORD(_VgaTarget^[Y * VgaWidth + X])
END;

{ Lines with an end beyond +-16383 are first cut to that box, so that the
  sums below cannot overflow: outcode of (X, Y) against the box, 1 left,
  2 right, 4 above, 8 below. }
FUNCTION _VgaOutcode(X, Y: INTEGER): INTEGER;
VAR C: INTEGER;
BEGIN
  C := 0;
  IF X < -16383 THEN C := 1 ELSE IF X > 16383 THEN C := 2;
  IF Y < -16383 THEN C := C + 4 ELSE IF Y > 16383 THEN C := C + 8;
  _VgaOutcode := C
END;

{ The first point inside the box on the way from A to B, by halving;
  FALSE when the segment misses the box.  Each halving rounds, so the
  point found is within a pixel of the exact line. }
FUNCTION _VgaEntry(AX, AY, BX, BY: INTEGER; VAR X, Y: INTEGER): BOOLEAN;
VAR MX, MY: INTEGER; FOUND: BOOLEAN;
BEGIN
  FOUND := FALSE;
  IF _VgaOutcode(AX, AY) = 0 THEN BEGIN
    X := AX; Y := AY; FOUND := TRUE
  END ELSE IF (_VgaOutcode(AX, AY) AND _VgaOutcode(BX, BY)) = 0 THEN BEGIN
    { (else both lie beyond one side, and the segment misses the box) }
    MX := AX DIV 2 + BX DIV 2 + (AX MOD 2 + BX MOD 2) DIV 2;
    MY := AY DIV 2 + BY DIV 2 + (AY MOD 2 + BY MOD 2) DIV 2;
    IF ((MX = AX) AND (MY = AY)) OR ((MX = BX) AND (MY = BY)) THEN BEGIN
      IF _VgaOutcode(BX, BY) = 0 THEN BEGIN X := BX; Y := BY; FOUND := TRUE END
    END ELSE BEGIN
      FOUND := _VgaEntry(AX, AY, MX, MY, X, Y);
      IF NOT FOUND THEN FOUND := _VgaEntry(MX, MY, BX, BY, X, Y)
    END
  END;
  _VgaEntry := FOUND
END;

{ Bresenham's steps along the major axis: from A (moving by SA) with the
  minor coordinate B (moving by SB), DA and DB the distances, N steps; only
  the steps whose major coordinate lies in 0..LIMIT are taken, the error
  term brought to the first of them at once, and a pixel is set where the
  minor coordinate lies in 0..BLIMIT.  XMAJOR tells which is X. }
PROCEDURE _VgaSteps(T: VgaBuffer; A, B, SA, SB, DA, DB, N, LIMIT, BLIMIT: INTEGER; XMAJOR: BOOLEAN; CH: CHAR);
VAR K, KEND, E, M, O, OA, OB: INTEGER;
BEGIN
  IF SA > 0 THEN BEGIN K := -A; KEND := LIMIT - A END
  ELSE BEGIN K := A - LIMIT; KEND := A END;
  IF K < 0 THEN K := 0;
  IF KEND > N THEN KEND := N;
  IF K <= KEND THEN BEGIN
    { after K steps the minor coordinate has moved M times }
    E := DA DIV 2; M := 0;
    IF K > 0 THEN M := (K * DB - E + DA - 1) DIV DA;
    E := E - K * DB + M * DA;
    A := A + K * SA; B := B + M * SB;
    { the frame offset moves by OA along the major axis, OB along the other }
    IF XMAJOR THEN BEGIN O := B * VgaWidth + A; OA := SA; OB := SB * VgaWidth END
    ELSE BEGIN O := A * VgaWidth + B; OA := SA * VgaWidth; OB := SB END;
    WHILE K <= KEND DO BEGIN
      IF (B >= 0) AND (B <= BLIMIT) THEN T^[O] := CH;
      O := O + OA; E := E - DB;
      IF E < 0 THEN BEGIN B := B + SB; O := O + OB; E := E + DA END;
      INC(K)
    END
  END
END;

{ Bresenham's line from (X1, Y1) to (X2, Y2), both ends drawn; only the
  part on the screen is stepped through. }
PROCEDURE Line(X1, Y1, X2, Y2, C: INTEGER);
VAR DX, DY, SX, SY, AX, AY: INTEGER; DRAW: BOOLEAN;
BEGIN
  DRAW := TRUE;
  IF (_VgaOutcode(X1, Y1) OR _VgaOutcode(X2, Y2)) <> 0 THEN BEGIN
    DRAW := _VgaEntry(X1, Y1, X2, Y2, AX, AY);
    IF DRAW THEN DRAW := _VgaEntry(X2, Y2, X1, Y1, X2, Y2);
    X1 := AX; Y1 := AY
  END;
  IF DRAW THEN BEGIN
    DX := ABS(X2 - X1); DY := ABS(Y2 - Y1);
    SX := 1; IF X2 < X1 THEN SX := -1;
    SY := 1; IF Y2 < Y1 THEN SY := -1;
    IF DX >= DY THEN
      _VgaSteps(_VgaTarget, X1, Y1, SX, SY, DX, DY, DX, VgaWidth - 1, VgaHeight - 1, TRUE, CHAR(C))
    ELSE
      _VgaSteps(_VgaTarget, Y1, X1, SY, SX, DY, DX, DY, VgaHeight - 1, VgaWidth - 1, FALSE, CHAR(C))
  END
END;

{ The corners of a rectangle in either order, cut to the frame; FALSE when
  nothing of it is on the screen. }
FUNCTION _VgaClipBox(VAR X1, Y1, X2, Y2: INTEGER): BOOLEAN;
VAR T: INTEGER;
BEGIN
  IF X2 < X1 THEN BEGIN T := X1; X1 := X2; X2 := T END;
  IF Y2 < Y1 THEN BEGIN T := Y1; Y1 := Y2; Y2 := T END;
  _VgaClipBox := (X1 < VgaWidth) AND (X2 >= 0) AND (Y1 < VgaHeight) AND (Y2 >= 0);
  IF X1 < 0 THEN X1 := 0;
  IF Y1 < 0 THEN Y1 := 0;
  IF X2 >= VgaWidth THEN X2 := VgaWidth - 1;
  IF Y2 >= VgaHeight THEN Y2 := VgaHeight - 1
END;

{ A filled rectangle with corners (X1, Y1) and (X2, Y2), edges included. }
PROCEDURE Bar(X1, Y1, X2, Y2, C: INTEGER);
VAR W, Y: INTEGER;
BEGIN
  IF _VgaClipBox(X1, Y1, X2, Y2) THEN BEGIN
    W := X2 - X1 + 1;
    IF W = VgaWidth THEN
      FILLCHAR(_VgaTarget^[Y1 * VgaWidth], (Y2 - Y1 + 1) * VgaWidth, C)
    ELSE
      FOR Y := Y1 TO Y2 DO FILLCHAR(_VgaTarget^[Y * VgaWidth + X1], W, C)
  END
END;

{ The outline of the rectangle with corners (X1, Y1) and (X2, Y2). }
PROCEDURE Rectangle(X1, Y1, X2, Y2, C: INTEGER);
VAR T: INTEGER;
BEGIN
  IF X2 < X1 THEN BEGIN T := X1; X1 := X2; X2 := T END;
  IF Y2 < Y1 THEN BEGIN T := Y1; Y1 := Y2; Y2 := T END;
  Bar(X1, Y1, X2, Y1, C);
  Bar(X1, Y2, X2, Y2, C);
  Bar(X1, Y1, X1, Y2, C);
  Bar(X2, Y1, X2, Y2, C)
END;

{ The circle of radius R around (X, Y), by the midpoint method; R above
  32767 draws nothing. }
PROCEDURE Circle(X, Y, R, C: INTEGER);
VAR DX, DY, D: INTEGER;
BEGIN
  IF (R >= 0) AND (R <= 32767) AND (X + R >= 0) AND (X - R < VgaWidth) AND
     (Y + R >= 0) AND (Y - R < VgaHeight) THEN BEGIN
    DX := 0; DY := R; D := 1 - R;
    WHILE DX <= DY DO BEGIN
      PutPixel(X + DX, Y + DY, C); PutPixel(X - DX, Y + DY, C);
      PutPixel(X + DX, Y - DY, C); PutPixel(X - DX, Y - DY, C);
      PutPixel(X + DY, Y + DX, C); PutPixel(X - DY, Y + DX, C);
      PutPixel(X + DY, Y - DX, C); PutPixel(X - DY, Y - DX, C);
      IF D < 0 THEN D := D + 2 * DX + 3
      ELSE BEGIN D := D + 2 * (DX - DY) + 5; DEC(DY) END;
      INC(DX)
    END
  END
END;

{ The whole frame in colour C. }
PROCEDURE ClearScreen(C: INTEGER);
BEGIN FILLCHAR(_VgaTarget^, SIZEOF(VgaFrame), C) END;

{ DAC register INDEX: red, green and blue, 0..63 each. }
PROCEDURE SetPalette(INDEX, R, G, B: INTEGER);
BEGIN
  OUTP($3C8, INDEX); OUTP($3C9, R); OUTP($3C9, G); OUTP($3C9, B)
END;

PROCEDURE GetPalette(INDEX: INTEGER; VAR R, G, B: INTEGER);
BEGIN
  OUTP($3C7, INDEX);
  R := 0; G := 0; B := 0;            { INP stores one byte }
  INP($3C9, R); INP($3C9, G); INP($3C9, B)
END;

{ Waits for the start of the next vertical retrace, the moment to change
  the palette or show a frame without tearing. }
PROCEDURE WaitRetrace;
VAR S: INTEGER;
BEGIN
  S := 0;
  REPEAT INP($3DA, S) UNTIL (S AND 8) = 0;
  REPEAT INP($3DA, S) UNTIL (S AND 8) <> 0
END;

{ S in the BIOS's 8 x 8 font with its top left corner at (X, Y), only the
  set pixels drawn.  The font is where INT 43h points, the graphics
  characters of the mode; INT 10h AX=1130h reports the same address in
  ES:BP, which INTR cannot hand back, as it keeps its record's address
  there. }
PROCEDURE OutTextXY(X, Y: INTEGER; CONST S: STRING; C: INTEGER);
VAR F: _VgaPFont; V: _VgaPPFont; I, R, B, G, O: INTEGER; CH: CHAR;
BEGIN
  V := PTR(0, $43 * 4);
  F := V^;
  CH := CHAR(C);
  I := 0;
  WHILE S[I] <> #0 DO BEGIN
    IF (X >= 0) AND (X <= VgaWidth - 8) AND (Y >= 0) AND (Y <= VgaHeight - 8) THEN BEGIN
      { the whole cell on the screen: no clipping }
      O := Y * VgaWidth + X;
      FOR R := 0 TO 7 DO BEGIN
        G := ORD(F^[ORD(S[I]) * 8 + R]);
        FOR B := 0 TO 7 DO BEGIN
          IF G >= $80 THEN _VgaTarget^[O + B] := CH;
          G := (G * 2) AND $FF
        END;
        O := O + VgaWidth
      END
    END ELSE
      FOR R := 0 TO 7 DO BEGIN
        G := ORD(F^[ORD(S[I]) * 8 + R]);
        FOR B := 0 TO 7 DO
          IF (G AND ($80 SHR B)) <> 0 THEN PutPixel(X + B, Y + R, C)
      END;
    X := X + 8;
    INC(I)
  END
END;

{ A new off-screen frame, all colour 0, or NIL when DOS has no 64,000
  bytes left.  The block is the heap's, as a NEW of a VgaFrame would get
  it, but a failure is the caller's to handle rather than a run-time
  error. }
PROCEDURE NewBuffer(VAR B: VgaBuffer);
BEGIN
  IF _DOSLARGEST < SIZEOF(VgaFrame) DIV 16 + 1 THEN B := NIL
  ELSE BEGIN B := VgaBuffer(_BIGNEW(SIZEOF(VgaFrame))); FILLCHAR(B^, SIZEOF(VgaFrame), 0) END
END;

{ Frees B and sets it to NIL (nothing for NIL); drawing goes to the screen
  if it went to B. }
PROCEDURE FreeBuffer(VAR B: VgaBuffer);
BEGIN
  IF B <> NIL THEN BEGIN
    IF _VgaTarget = B THEN _VgaTarget := PTR($A000, 0);
    DISPOSE(B);
    B := NIL
  END
END;

PROCEDURE SelectBuffer(B: VgaBuffer);
BEGIN _VgaTarget := B END;

PROCEDURE SelectScreen;
BEGIN _VgaTarget := PTR($A000, 0) END;

{ Copies all of B to the screen. }
PROCEDURE ShowBuffer(B: VgaBuffer);
VAR S: VgaBuffer;
BEGIN S := PTR($A000, 0); MOVE(B^, S^, SIZEOF(VgaFrame)) END;
