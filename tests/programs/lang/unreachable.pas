program Unreachable;
{ Routines that are never called (and so leave no code) stand between
  the ones that are called: an unused FORWARD routine, unused nested
  routines in used ones, a routine called only from an unused one, and
  string literals inside unused routines. The called ones still work. }
var
  g: integer;
  s: string;

procedure Used(n: integer);
begin
  g := g + n
end;

procedure OnlyFromUnused;
begin
  writeln('never');
  Used(1000)
end;

procedure Unused;
begin
  writeln('unused literal one');
  OnlyFromUnused;
  Used(100)
end;

function Later(n: integer): integer; forward;

procedure NotCalledForward; forward;

function Twice(n: integer): integer;
  procedure NestedUnused;
  begin
    writeln('nested unused');
    g := -1
  end;
  function NestedUsed(k: integer): integer;
    procedure DeeperUnused;
    begin
      writeln('deeper unused')
    end;
  begin
    NestedUsed := k * 2
  end;
begin
  Twice := NestedUsed(n)
end;

procedure NotCalledForward;
begin
  writeln('unused literal two');
  Unused
end;

function Later;
begin
  Later := Twice(n) + 1
end;

procedure AlsoUnused(const t: string);
begin
  writeln(t, 'unused literal three')
end;

begin
  g := 0;
  Used(5);
  s := 'kept';
  writeln('called ', g, ' ', Twice(21), ' ', Later(10), ' ', s, ' ', 'literal after')
end.
