{ REWRITE in a directory that does not exist. }
program err_path_not_found;
var f: text;
begin
  writeln('before');
  assign(f, 'NODIR\NEW.TXT');
  rewrite(f);
  writeln('after')
end.
