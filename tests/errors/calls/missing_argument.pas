program calls;
procedure pair(a, b: integer); begin end;
begin
  pair(1)
end.
