program system_unchecked;
{ The system unit's routines that index character arrays of any size, or
  look at a file value of 0 for its tag, work with -C too. }
var f: text; big: array [0..199] of char; i: integer;
begin
  for i := 0 to 198 do big[i] := chr(65 + i mod 26);
  big[199] := #0;
  writeln(big);
  readln(big);
  writeln(big);
  f := text(0);
  assign(f, 'out.txt');
  rewrite(f); writeln(f, big); close(f);
  f := text(0);
  close(f)
end.
