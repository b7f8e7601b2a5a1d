program alloc;
{ Free Pascal copy of ../programs/alloc.pas, for the comparison in run.sh. }
{$packrecords 1}{$B+}{$R-}{$Q-}
type integer = longint; real = single;
{ NEW and DISPOSE of small records: a list of 5000 nodes built and freed
  twenty times. }
type
  pnode = ^node;
  node = record value: integer; next: pnode end;
var
  head, p: pnode;
  i, rep, sum: integer;
begin
  sum := 0;
  for rep := 1 to 20 do begin
    head := nil;
    for i := 1 to 5000 do begin new(p); p^.value := i; p^.next := head; head := p end;
    while head <> nil do begin
      p := head; sum := sum + p^.value; head := p^.next; dispose(p)
    end
  end;
  writeln(sum)
end.
