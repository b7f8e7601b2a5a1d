program deep;
{$I level2.inc}
begin
end.
