program code;
var c: char;
begin
  c := #A;
end.
