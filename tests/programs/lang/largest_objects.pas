{ The largest objects that fit: a type of 65,535 bytes on the heap, whose
  last byte is reached at offset 65,534, and a local of 64,000 bytes that
  FILLCHAR fills without touching the frame. }
program largest_objects;
type
  big = array [0..65534] of char;
var
  p: ^big;
  n: integer;

function sum: integer;
var a: array [1..64000] of char; i, s: integer;
begin
  fillchar(a, sizeof(a), 1);
  s := 0;
  for i := 1 to 64000 do s := s + ord(a[i]);
  sum := s
end;

begin
  new(p);
  p^[0] := 'A';
  p^[65534] := 'Z';
  p^[32768] := 'M';
  writeln(sizeof(big), ' ', p^[0], p^[32768], p^[65534]);
  n := sum;
  writeln(n);
  dispose(p)
end.
