program stmt;
{ A loop of the program body does not reach into a routine. }
procedure P;
begin
  continue
end;
begin
  while true do P
end.
