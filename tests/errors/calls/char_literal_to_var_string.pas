program calls;
procedure fill(var s: string); begin end;
begin
  fill('A')
end.
