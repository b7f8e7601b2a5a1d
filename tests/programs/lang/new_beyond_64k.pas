{ NEW of a type larger than DOS can count in paragraphs: each block must
  still cover every offset the program can reach, so filling one never
  touches the other. }
program NewBeyond64K;
type
  Huge = array [0..1048591] of char;  { 65537 paragraphs: beyond a 16-bit count }
  PHuge = ^Huge;
var
  p, q: PHuge;
  i, bad: integer;
begin
  new(p);
  new(q);
  for i := 0 to 65535 do p^[i] := 'p';
  for i := 0 to 65535 do q^[i] := 'q';
  bad := 0;
  for i := 0 to 65535 do
    if p^[i] <> 'p' then inc(bad);
  writeln('bytes of the first block overwritten: ', bad);
  dispose(q);
  dispose(p);
  writeln('freed')
end.
