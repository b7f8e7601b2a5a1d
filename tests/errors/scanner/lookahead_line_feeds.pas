program lookahead;
var r: real; s: string;
begin
  r := 1 /
    2;
  r := 1.
    ;
  s := 'abc'
    ;
  r := missing + 1
end.
