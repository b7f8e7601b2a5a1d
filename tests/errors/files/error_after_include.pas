program after;
{$I decls.inc}
begin
  total := 1;
  count := 2
end.
