program field;
var r: record color: integer end;
begin
  r.colour := 1
end.
