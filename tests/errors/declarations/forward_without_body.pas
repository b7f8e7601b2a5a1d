program forward;
procedure later; forward;
begin
  later
end.
