program e;
var c: char;
begin
  c := upcase(65)
end.
