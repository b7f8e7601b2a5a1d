program p;
var s: set of real;
begin
end.
