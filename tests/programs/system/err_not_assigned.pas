{ RESET of a TEXT variable that no ASSIGN has set: its memory holds
  whatever the loader left there. }
program err_not_assigned;
var f: text;
begin
  writeln('before');
  reset(f);
  writeln('after')
end.
