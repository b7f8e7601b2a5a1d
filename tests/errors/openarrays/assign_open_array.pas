program e;
procedure p(var a, b: array of integer);
begin
  a := b
end;
begin
end.
