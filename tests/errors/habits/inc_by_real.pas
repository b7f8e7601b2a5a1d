program e;
var i: integer;
begin
  inc(i, 1.5)
end.
