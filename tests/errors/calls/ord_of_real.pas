program calls;
var i: integer; r: real;
begin
  i := ord(r)
end.
