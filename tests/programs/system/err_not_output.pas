{ Writing to a file opened with RESET. }
program err_not_output;
var f: text;
begin
  assign(f, 'IN.TXT');
  rewrite(f);
  close(f);
  reset(f);
  writeln('before');
  writeln(f, 'lost');
  writeln('after')
end.
