program e;
var r: real;
begin
  r := low(r)
end.
