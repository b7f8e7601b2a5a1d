program big;
var r: real;
begin
  r := 1E5000
end.
