program switch_off;
{ $C- switches the checks off for the code that follows, $C+ on again. }
var a: array [0..3] of shortint; b: shortint; i: integer;
begin
  b := 0;
  i := 4;
{$C-}
  a[i] := 7;
{$C+}
  writeln(b);
  a[i] := 8;
  writeln('not reached')
end.
