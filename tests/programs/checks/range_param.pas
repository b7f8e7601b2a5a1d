program range_param;
{ A value passed to a subrange parameter. }
type percent = 0..100;
procedure show(p: percent);
begin
  writeln(p, '%')
end;
begin
  show(100);
  show(101)
end.
