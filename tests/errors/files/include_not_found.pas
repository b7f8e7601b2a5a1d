program missing;
begin
{$I ..\lib\nosuch.inc}
end.
