program bad;
{ Only C+ and C- switch the checks. }
{$C*}
begin
end.
