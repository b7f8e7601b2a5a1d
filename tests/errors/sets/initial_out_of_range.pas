program p;
type digits = set of 0..9;
var d: digits = [1, 10];
begin
end.
