program calls;
var i: integer;
procedure scale(var r: real); begin end;
begin
  scale(i)
end.
