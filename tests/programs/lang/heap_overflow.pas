program HeapOverflow;
{ NEW of 60000-byte records until DOS refuses: the program ends with exit
  code 203 and the line "Runtime error 203: Heap overflow" on standard
  error. }
type
  Block = record data: array [1..60000] of char end;
  PBlock = ^Block;
var
  p: PBlock;
  i: integer;
begin
  writeln('allocating ', sizeof(Block));
  for i := 1 to 1000 do
  begin
    new(p);
    p^.data[1] := 'a';
    p^.data[60000] := 'z'
  end;
  writeln('not reached')
end.
