program link;
type link = ^node;
begin
end.
