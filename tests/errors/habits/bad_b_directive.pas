program e;
{$B*}
begin
end.
