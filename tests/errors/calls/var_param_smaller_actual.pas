program varsize;
var s: smallint; neighbour: smallint;
procedure setit(var n: integer); begin n := 100000 end;
begin
  setit(s); neighbour := 0
end.
