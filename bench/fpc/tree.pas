program tree;
{ Free Pascal copy of ../programs/tree.pas, for the comparison in run.sh. }
{$packrecords 1}{$B+}{$R-}{$Q-}
type integer = longint; real = single;
{ Binary trees of 8-byte nodes: one of depth 10 kept, twenty of depth 9
  built, counted and freed. }
type
  pnode = ^node;
  node = record left, right: pnode end;
var
  i, sum: integer;
  t, long: pnode;

function make(d: integer): pnode;
var p: pnode;
begin
  new(p);
  if d > 0 then begin p^.left := make(d - 1); p^.right := make(d - 1) end
  else begin p^.left := nil; p^.right := nil end;
  make := p
end;

function count(p: pnode): integer;
begin
  if p^.left = nil then count := 1
  else count := 1 + count(p^.left) + count(p^.right)
end;

procedure release(p: pnode);
begin
  if p^.left <> nil then begin release(p^.left); release(p^.right) end;
  dispose(p)
end;

begin
  long := make(10);
  sum := 0;
  for i := 1 to 20 do begin t := make(9); sum := sum + count(t); release(t) end;
  writeln(sum, ' ', count(long))
end.
