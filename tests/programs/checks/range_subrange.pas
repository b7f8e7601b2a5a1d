program range_subrange;
{ Values that fit pass; a FOR loop that does not run checks no final
  value; an assignment out of the range fails. }
type digit = 0..9;
var d: digit; i: integer; c: 'a'..'z'; s: string;
begin
  i := 0;
  for d := 0 to 9 do i := i + d;
  for d := 5 to 3 do i := 1000;
  for d := 0 downto 10 do i := 1000;
  c := 'z';
  s := 'q';
  c := s[0];
  writeln(i, ' ', d, ' ', c);
  i := 10;
  d := i - 1;
  writeln(d);
  d := i;
  writeln('not reached')
end.
