program e;
var b: boolean; i: integer;
{$B-}
begin
  b := b and i
end.
