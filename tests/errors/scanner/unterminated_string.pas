program unterminated;
var
  s: string;
  i: integer;
begin
  i := 1;
  s := 'one';
  i := i + 1;
  s := 'two';
  i := i + 2;
  s := 'three;
  i := 3
end.
