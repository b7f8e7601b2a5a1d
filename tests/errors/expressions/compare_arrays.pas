program expr;
var a, b: array [1..3] of integer; f: boolean;
begin
  f := a = b
end.
