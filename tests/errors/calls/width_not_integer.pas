program calls;
begin
  writeln(42:2.5)
end.
