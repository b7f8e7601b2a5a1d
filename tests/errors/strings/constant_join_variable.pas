program e;
var v: string;
const t2 = 'abc' + v;
begin
end.
