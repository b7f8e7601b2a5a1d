program expr;
var p: pointer; v: integer;
begin
  p := @v;
  p^ := 0
end.
