program calls;
var f: text; i: integer;
begin
  write(i, f)
end.
