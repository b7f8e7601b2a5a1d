program inside;
var i: integer;
begin
  i := 1;
  {$I body.inc}
end.
