program HaltExpression;
{ HALT with an exit code computed at run time: its low byte is the code. }
const Base = 200;
var codes: array [1..3] of integer; i: integer;

function Code(k: integer): integer;
begin Code := codes[k] * 2 + Base end;

begin
  codes[1] := 7; codes[2] := 37; codes[3] := 50;
  for i := 1 to 3 do
    if codes[i] > 30 then begin
      writeln('halting with ', Code(i));
      halt(Code(i))
    end;
  writeln('not reached')
end.
