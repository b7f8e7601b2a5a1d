program HaltNested;
{ HALT inside a procedure nested two deep ends the whole program; its
  code is a constant expression. }
const
  Base = 5;

procedure Outer(n: integer);
  procedure Inner(k: integer);
  begin
    writeln('inner ', k);
    if k = n then halt(Base * 2 + 1);
    Inner(k + 1)
  end;
begin
  Inner(1);
  writeln('outer returned')
end;

begin
  Outer(3);
  writeln('main continued')
end.
