{ TARN library module Math: random numbers and a few functions beyond the
  built-in ones.

  The random generator's state is the first four bytes of a string
  literal, known when the program starts (programs leave their global
  variables uninitialised), so every run gives the same sequence until
  Randomize or SetRandSeed.
  Characters are written as codes (#58 for ':'): a quoted one would take
  two bytes of the data segment of every program that uses the module. }

CONST
  Pi = 3.1415927;

FUNCTION _SEEDOF(CONST CELL: STRING): _PINT;
BEGIN _SEEDOF := @CELL END;

FUNCTION _SEED: _PINT;
BEGIN _SEED := _SEEDOF('RAND') END;

{ The next state of a linear congruential generator modulo 2^32 (the
  product wraps); its high bits are the random ones. }
FUNCTION _NEXTRAND: INTEGER;
VAR P: _PINT;
BEGIN
  P := _SEED;
  P^ := P^ * 134775813 + 1;
  _NEXTRAND := P^
END;

PROCEDURE SetRandSeed(N: INTEGER);
VAR P: _PINT;
BEGIN P := _SEED; P^ := N END;

{ Seeds from the time of day, to the hundredth of a second. }
PROCEDURE Randomize;
VAR R: _REGS;
BEGIN
  R.AX := $2C00; R.DI := 0; R.FL := $0202;
  INTR($21, @R);
  SetRandSeed((R.CX AND $FFFF) * 65536 + (R.DX AND $FFFF))
END;

{ 0 <= Random(N) < N; 0 for N <= 0. }
FUNCTION Random(N: INTEGER): INTEGER;
VAR R: INTEGER;
BEGIN
  R := 0;
  IF N > 65536 THEN BEGIN
    R := (_NEXTRAND SHR 16) SHL 15;
    R := (R OR (_NEXTRAND SHR 17)) MOD N
  END
  ELSE IF N > 0 THEN R := ((_NEXTRAND SHR 16) * N) SHR 16;
  Random := R
END;

{ 0 <= RandomReal < 1, in steps of 2^-24. }
FUNCTION RandomReal: REAL;
BEGIN RandomReal := (_NEXTRAND SHR 8) / 16777216.0 END;

FUNCTION Min(A, B: INTEGER): INTEGER;
BEGIN IF A < B THEN Min := A ELSE Min := B END;

FUNCTION Max(A, B: INTEGER): INTEGER;
BEGIN IF A > B THEN Max := A ELSE Max := B END;

FUNCTION Tan(X: REAL): REAL;
BEGIN Tan := SIN(X) / COS(X) END;

{ X to the power Y.  Whole exponents up to 2^31 are done by repeated
  squaring, so that Power(2, 10) is exactly 1024 and negative bases work;
  otherwise EXP(Y * LN(X)), and NaN for a negative X. }
FUNCTION Power(X, Y: REAL): REAL;
VAR N: INTEGER; R, B: REAL; PR: _PINT; NEG: BOOLEAN;
BEGIN
  IF (ABS(Y) < 2147483647.0) AND (TRUNC(Y) = Y) THEN BEGIN
    N := TRUNC(Y); NEG := N < 0;
    IF NEG THEN N := -N;
    R := 1; B := X;
    WHILE N > 0 DO BEGIN
      IF (N AND 1) = 1 THEN R := R * B;
      B := B * B; N := N SHR 1
    END;
    IF NEG THEN R := 1 / R
  END
  ELSE IF X > 0 THEN R := EXP(Y * LN(X))
  ELSE IF X = 0 THEN R := 0
  ELSE BEGIN PR := @R; PR^ := $7FC00000 END;
  Power := R
END;
