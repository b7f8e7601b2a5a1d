program local;
function f: integer;
var pad: array [1..65533] of char;
begin
  f := 0
end;
begin
end.
