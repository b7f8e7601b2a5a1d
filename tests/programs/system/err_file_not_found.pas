{ RESET of a file that does not exist. }
program err_file_not_found;
var f: text;
begin
  writeln('before');
  assign(f, 'MISSING.TXT');
  reset(f);
  writeln('after')
end.
