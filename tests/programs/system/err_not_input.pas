{ Reading from a file opened with REWRITE. }
program err_not_input;
var f: text; i: integer;
begin
  assign(f, 'OUT.TXT');
  rewrite(f);
  writeln('before');
  read(f, i);
  writeln('after')
end.
