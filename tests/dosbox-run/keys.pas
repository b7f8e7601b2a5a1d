PROGRAM Keys;
USES Crt;
VAR k: CHAR;
BEGIN
  REPEAT
    k := ReadKey;
    IF k = #0 THEN WRITELN('extended ', ORD(ReadKey)) ELSE WRITELN('key ', ORD(k))
  UNTIL k = #27;
  HALT(4)
END.
