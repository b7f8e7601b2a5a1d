program range_index;
{ An index past the array's end, in a routine nested in another. }
var a: array [1..10] of integer;
procedure outer(n: integer);
  procedure inner(i: integer);
  begin
    a[i] := i
  end;
begin
  inner(n)
end;
begin
  outer(1);
  outer(10);
  writeln(a[1] + a[10]);
  outer(11);
  writeln('not reached')
end.
