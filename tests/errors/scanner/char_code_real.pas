program code;
var c: char;
begin
  c := #1.5
end.
