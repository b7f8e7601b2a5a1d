program e;
var s: string[0];
begin
end.
