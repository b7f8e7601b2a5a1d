program p;
var x: integer;
const s = [1, x];
begin
end.
