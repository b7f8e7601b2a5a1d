program dup;
procedure twice(a: integer; a: char);
begin
end;
begin
  twice(1, 'x')
end.
