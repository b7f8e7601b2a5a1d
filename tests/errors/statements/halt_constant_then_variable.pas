program stmt;
const Base = 10;
var i: integer;
begin
  i := 1;
  halt(Base + i)
end.
