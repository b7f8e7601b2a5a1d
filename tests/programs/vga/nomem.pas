{ NewBuffer gives NIL once DOS has no 64,000 bytes left, and FreeBuffer
  makes room again; FreeBuffer of NIL does nothing. }
PROGRAM NoMem;
USES Vga;
VAR B: ARRAY [1..20] OF VgaBuffer; N, I: INTEGER; Again: VgaBuffer;
BEGIN
  N := 0;
  REPEAT INC(N); NewBuffer(B[N]) UNTIL (B[N] = NIL) OR (N = 20);
  WRITELN('ran out: ', B[N] = NIL, ', more than one buffer: ', N > 2);
  FreeBuffer(B[N]);
  FreeBuffer(B[1]);
  WRITELN('freed: ', B[1] = NIL);
  NewBuffer(Again);
  WRITELN('room again: ', Again <> NIL, ', cleared: ', Again^[0] = #0, ' ', Again^[63999] = #0);
  FOR I := 2 TO N - 1 DO FreeBuffer(B[I]);
  FreeBuffer(Again)
END.
