program HaltCode;
{ HALT(300) ends the program at once with exit code 44 (300 mod 256). }
var i: integer;
begin
  writeln('before');
  for i := 1 to 3 do
  begin
    writeln('pass ', i);
    if i = 2 then halt(300)
  end;
  writeln('after')
end.
