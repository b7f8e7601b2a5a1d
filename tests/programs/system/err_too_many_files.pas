{ Opening files until DOS has no handle left. }
program err_too_many_files;
var fs: array [1..40] of text; i: integer;
begin
  assign(fs[1], 'OPEN.TXT');
  rewrite(fs[1]);
  close(fs[1]);
  for i := 1 to 40 do begin
    assign(fs[i], 'OPEN.TXT');
    reset(fs[i])
  end;
  writeln('after')
end.
