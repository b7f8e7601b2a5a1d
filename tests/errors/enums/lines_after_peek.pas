program p;
{ Tokens read ahead across lines leave the line count as it was. }
type color = (
  red,
  green
);
var c: color; ch: char;
  s: set of char;
begin
  s := [
    #1,
    ch
  ];
  c := 5;
  c := red
end.
