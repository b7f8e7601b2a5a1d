program p;
function F(result: integer): integer;
begin
  F := result
end;
begin
end.
