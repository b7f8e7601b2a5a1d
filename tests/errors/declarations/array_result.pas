program result;
type row = array [1..3] of integer;
function name: row;
begin
end;
begin
end.
