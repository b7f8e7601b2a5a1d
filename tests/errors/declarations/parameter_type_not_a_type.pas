program param;
var limit: integer;
procedure q(x: limit); begin end;
begin
end.
