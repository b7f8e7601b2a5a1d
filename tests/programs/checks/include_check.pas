program include_check;
{ A check that fails in an included file names that file. }
var s: string;
{$I include_check.inc}
begin
  s := 'abc';
  writeln(charat(s, 2));
  writeln(charat(s, 81))
end.
