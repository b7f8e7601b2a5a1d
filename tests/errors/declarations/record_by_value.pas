program param;
type pair = record a, b: integer end;
procedure show(p: pair); begin end;
begin
end.
