program big;
const huge = 1E40; small = 1.0;
begin
end.
