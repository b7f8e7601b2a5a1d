program params;
procedure q(); begin end;
begin
end.
