program chars;
{ Free Pascal copy of ../programs/chars.pas, for the comparison in run.sh. }
{$packrecords 1}{$B+}{$R-}{$Q-}
type integer = longint; real = single;
{ Counting the characters of a text, two hundred times. }
var
  s: array [0..80] of char;
  counts: array [char] of integer;
  i, rep, vowels: integer;
  c: char;
begin
  s := 'the quick brown fox jumps over the lazy dog; five boxing wizards jump';
  for c := #0 to #255 do counts[c] := 0;
  for rep := 1 to 200 do begin
    i := 0;
    while s[i] <> #0 do begin counts[s[i]] := counts[s[i]] + 1; i := i + 1 end
  end;
  vowels := counts['a'] + counts['e'] + counts['i'] + counts['o'] + counts['u'];
  writeln(vowels, ' ', counts[' '], ' ', counts['z'])
end.
