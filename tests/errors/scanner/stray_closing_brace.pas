program brace;
begin
  { a } }
end.
