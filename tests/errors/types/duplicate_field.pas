program field;
type pair = record
  a: integer;
  a: char
end;
begin
end.
