program calls;
var i: integer;
begin
  read(i:4)
end.
