PROGRAM CrtTime;
{ Delay against the clock that GetTime reads, to the hundredth: short
  waits, a wait of minutes, none for 0 or less.  dosrun's time passes
  only with the program, so the figures do not depend on the machine;
  the wait of minutes keeps this test to dosrun (crt_time.dosrun). }
USES Crt, Dos;

{ Hundredths of a second that Delay(MS) takes. }
FUNCTION Measure(MS: INTEGER): INTEGER;
VAR H, M, S, C, H2, M2, S2, C2: INTEGER;
BEGIN
  GetTime(H, M, S, C);
  Delay(MS);
  GetTime(H2, M2, S2, C2);
  Measure := ((H2 * 60 + M2) * 60 + S2) * 100 + C2 - (((H * 60 + M) * 60 + S) * 100 + C)
END;

PROCEDURE Check(MS: INTEGER);
VAR T: INTEGER;
BEGIN
  T := Measure(MS);
  WRITELN('Delay(', MS, ') within 2/100 s: ', (T >= MS DIV 10) AND (T <= MS DIV 10 + 2))
END;

BEGIN
  Check(0); Check(-5); Check(10); Check(30); Check(1000); Check(150000);
  Sound(440); Delay(20); NoSound;
  Sound(0); Sound(20000); NoSound;
  WRITELN('sound done')
END.
