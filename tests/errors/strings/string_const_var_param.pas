program e;
const t = 'abc';
procedure p(var s: string); begin end;
begin
  p(t)
end.
