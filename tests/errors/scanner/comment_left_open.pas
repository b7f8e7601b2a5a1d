program comment;
begin
  { this comment is never closed
  writeln(1)
end.
