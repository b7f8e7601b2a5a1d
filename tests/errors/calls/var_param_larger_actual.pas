program varsize;
type small = 0..200;
var i: integer;
procedure bump(var b: shortint); begin b := b + 1 end;
procedure mark(var m: small); begin m := 7 end;
begin
  bump(i);
  mark(i)
end.
