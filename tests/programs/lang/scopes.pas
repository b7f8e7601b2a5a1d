program Scopes;
{ Scopes: locals and parameters hiding globals, inner constants and
  types, sections in any order and number, a user procedure named like
  a built-in (INC) and a WRITEINT of a routine's own that WRITE calls
  for integer items inside that routine. }
const
  Size = 3;
var
  x: integer;
type
  Cell = record v: integer end;
var
  y: integer;
const
  Name = 'G';

procedure Shadow(x: integer);
const
  Size = 10;
var
  y: char;
type
  Cell = array [1..Size] of char;
var
  cl: Cell;
begin
  y := Name;
  cl[Size] := 'c';
  writeln('shadow ', x, ' ', y, ' ', Size, ' ', sizeof(Cell), ' ', cl[10])
end;

procedure Outer;
var x: integer;
  procedure Inner;
  var x: integer;
  begin
    x := 3;
    writeln('inner ', x)
  end;
begin
  x := 2;
  Inner;
  writeln('outer ', x)
end;

procedure OwnInc;
var n: integer;
  procedure Inc(var v: integer);
  begin
    v := v + 100
  end;
begin
  n := 1;
  Inc(n);
  writeln('own-inc ', n)
end;

procedure OwnWrite;
  procedure WriteInt(f: text; size: integer; v: integer);
  var r: record ax, bx, cx, dx, di, si, ds, flags: integer end;
      buf: array [0..2] of char;
  begin
    buf[0] := '<'; buf[1] := chr(ord('0') + v mod 10); buf[2] := '>';
    r.ax := $4000; r.bx := 1; r.cx := 3;
    r.dx := integer(@buf) and $FFFF; r.ds := integer(@buf) shr 16;
    r.flags := 0;
    intr($21, @r)
  end;
begin
  writeln('own-write ', 7, ' ', 25)
end;

procedure OuterType;
type
  PCell = ^Cell;
  Cell = record first, second: char end;
var
  pc: PCell;
  mine: Cell;
begin
  new(pc);
  pc^.v := 41;
  pc^.v := pc^.v + 1;
  mine.second := 's';
  writeln('outer-type ', pc^.v, ' ', sizeof(pc^), ' ', sizeof(Cell), ' ', mine.second)
end;

function Twice(v: integer): integer;
begin
  Twice := v * 2
end;

begin
  x := 1; y := 2;
  Shadow(5);
  Outer;
  writeln('global ', x, ' ', y, ' ', Size, ' ', sizeof(Cell));
  OwnInc;
  x := 1;
  inc(x);
  writeln('builtin-inc ', x);
  OwnWrite;
  OuterType;
  writeln('plain-write ', Twice(7))
end.
