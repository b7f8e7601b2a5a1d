program expr;
var r: real; b: boolean;
begin
  b := not r;
end.
