program tail;
var i: integer;
begin
  i := {$I tail.inc}
end.
