program result;
function name: string;
begin
end;
begin
end.
