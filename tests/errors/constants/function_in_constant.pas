program consts;
const c = chr(65);
begin
end.
