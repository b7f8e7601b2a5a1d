program dup;
function f: integer; forward;
procedure f; begin end;
begin
end.
