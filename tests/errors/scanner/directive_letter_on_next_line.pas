program directive;
{$
I other.inc}
begin
end.
