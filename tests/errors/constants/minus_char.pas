program consts;
const c = -'A'; d = 1;
begin
end.
