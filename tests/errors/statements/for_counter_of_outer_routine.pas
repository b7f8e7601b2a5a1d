program stmt;
procedure outer;
var k: integer;
  procedure inner;
  begin
    for k := 1 to 3 do
  end;
begin
  inner
end;
begin
  outer
end.
