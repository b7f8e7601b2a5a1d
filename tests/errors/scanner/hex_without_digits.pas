program hex;
var i: integer;
begin
  i := $ 1F
end.
