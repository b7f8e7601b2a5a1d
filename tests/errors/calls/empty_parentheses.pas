program calls;
procedure tick; begin end;
begin
  tick()
end.
