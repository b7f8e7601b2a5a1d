program index;
var a: array [real] of char;
begin
end.
