program unterminated;
var s: string;
begin
  s := 'no closing quote