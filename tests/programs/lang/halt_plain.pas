program HaltPlain;
{ HALT without an argument ends the program with exit code 0; nothing
  after it runs. }
begin
  writeln('before');
  halt;
  writeln('after')
end.
