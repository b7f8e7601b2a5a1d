program link;
var count: integer;
type p = ^count; q = integer;
begin
end.
