program e;
var s: string;
begin
  if s = 1 then
end.
