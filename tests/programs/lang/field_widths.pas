program FieldWidths;
{ WRITE(x : w) for every kind of item: right-aligned, never cut, the width
  any integer expression; to the console and to a file. }
type Name = array [1..6] of char;
var
  i, w: integer; s: string; n: Name; c: char; f: text; sm: smallint; sh: shortint;
begin
  w := 4;
  for i := -3 to 3 do write('[', i * 111:w + 1, ']');
  writeln;
  writeln('[', 2147483647:12, '][', -2147483647 - 1:12, '][', 0:w, '][', -7:2, '][', -7:1, ']');
  sm := -32768; sh := -128;
  writeln('[', sm:8, '][', sh:w, '][', 12345:3, '][', 5:-3, '][', 9:0, ']');
  writeln('[', true:6, '][', false:w, '][', 1 > 2:7, ']');
  c := 'q';
  writeln('[', c:3, '][', 'x':1, '][', #65:w, '][', chr(66):0, ']');
  s := 'table';
  n[1] := 'T'; n[2] := 'A'; n[3] := 'R'; n[4] := 'N'; n[5] := #0; n[6] := '!';
  writeln('[', s:8, '][', s:2, '][', 'literal':9, '][', '':3, '][', n:6, '][', n:2, ']');
  writeln('[', nil:11, '][', ptr($A000, $10):3, ']');
  writeln('[', 2.5:6, '][', 2.5:w:1, '][', -1:w:2, '][', 7:0:0, ']');
  { A table, the use widths are made for. }
  for i := 1 to 4 do writeln(i:3, i * i:5, i * i * i:6, 1 / i:9:4);
  { Long padding. }
  writeln('[', 'x':70, ']');
  assign(f, 'widths.txt'); rewrite(f);
  writeln(f, 42:6, 'ab':4, true:6, 3.25:7:1);
  close(f);
  reset(f); readln(f, s); close(f);
  writeln(s)
end.
