program expo;
var r: real;
begin
  r := 2.5E+
    3
end.
