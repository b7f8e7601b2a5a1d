program stmt;
function f: integer;
  procedure inner;
  begin
    f := 1
  end;
begin
  f := 0;
  inner
end;
begin
  writeln(f)
end.
