program calls;
var s: string;
begin
  s := 'abc';
  writeln(s:8:2)
end.
