program e;
procedure p(const a: array of array of integer); begin end;
begin
end.
