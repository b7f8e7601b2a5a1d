program e;
procedure p(var a: array of char);
begin
  readln(a)
end;
begin
end.
