{ The smallest complete program: it writes one line. }
program Hello;
begin
  writeln('Hello, world!')
end.
