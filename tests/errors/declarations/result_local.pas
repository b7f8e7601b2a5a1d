program p;
function F: integer;
var result: integer;
begin
  F := 1
end;
begin
end.
