program dup;
var writeint: integer;
begin
end.
