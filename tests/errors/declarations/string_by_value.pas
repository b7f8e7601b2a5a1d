program param;
procedure show(s: string); begin end;
begin
end.
