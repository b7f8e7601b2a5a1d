program e;
var s: string[81];
begin
end.
