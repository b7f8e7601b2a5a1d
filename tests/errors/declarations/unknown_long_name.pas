program long;
begin
  writeln(averyveryverylongname
  )
end.
