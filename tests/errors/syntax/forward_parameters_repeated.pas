program fwd;
procedure p(x: integer); forward;
procedure p(x: integer); begin end;
begin
end.
