program FinalPeriod;
{ Lines end with CR LF, and the very last byte of this file is the
  period after the final END. }
var
  i: integer;
begin
  i := 6 *
    7;
  writeln('last byte ' , i)
end.