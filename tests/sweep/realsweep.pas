PROGRAM RealSweep;
{ Every text form of a REAL, for the conversion sweep: each input line is
  "BITS READTEXT VALTEXT"; the single with bits BITS is written in every
  form, READTEXT is read with READ and VALTEXT with ValReal. }
USES Strings;
VAR X, Code: INTEGER; R, Q: REAL; S, T: STRING; P, PQ: ^INTEGER;
BEGIN
  P := @R; PQ := @Q;
  WHILE NOT EOF(INPUT) DO BEGIN
    READ(X); P^ := X;
    WRITELN(R, '|', R:14, '|', R:0:0, '|', R:1:2, '|', -R:12:5, '|', R:0:9);
    RealToStr(R, -1, S); ValReal(S, Q, Code); WRITE(S, '|', PQ^, '|', Code);
    RealToStr(R, 3, S); ValReal(S, Q, Code); WRITE('|', S, '|', PQ^, '|', Code);
    RealToStr(R, 85, S); ValReal(S, Q, Code); WRITELN('|', S, '|', PQ^, '|', Code);
    READ(Q); READLN(T); ValReal(T, R, Code);
    WRITELN(PQ^, '|', P^, '|', Code)
  END
END.
