program routine;
procedure q;
begin
end
begin
  q
end.
