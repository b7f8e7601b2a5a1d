program bounds;
type flag = false..true;
begin
end.
