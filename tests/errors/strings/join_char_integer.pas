program e;
var c: char; s: string;
begin
  s := c + 1
end.
