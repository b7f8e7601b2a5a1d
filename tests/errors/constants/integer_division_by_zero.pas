program consts;
const q = 1 / 0; r = 2;
begin
end.
