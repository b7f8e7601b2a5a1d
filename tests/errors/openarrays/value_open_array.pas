program e;
procedure p(a: array of integer); begin end;
begin
end.
