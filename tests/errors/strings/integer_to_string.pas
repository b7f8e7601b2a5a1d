program e;
var s: string;
begin
  s := 5
end.
