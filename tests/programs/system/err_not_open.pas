{ Writing to a file that is assigned but not open. }
program err_not_open;
var f: text;
begin
  assign(f, 'NEVER.TXT');
  writeln('before');
  writeln(f, 'lost');
  writeln('after')
end.
