program HiddenBuiltins;
{ Programs written before EXIT, BREAK, CONTINUE, FILLCHAR, MOVE and PTR
  existed keep compiling: a declaration at program level hides them. }
type Ptr = ^integer;
const Break = 3;
var Exit: integer; Continue: boolean; p: Ptr;

procedure Move(dx, dy: integer);
begin writeln('moved by ', dx, ',', dy) end;

function FillChar(c: char; n: integer): integer;
begin FillChar := ord(c) * n end;

begin
  Exit := Break * 2;
  Continue := Exit > 5;
  new(p); p^ := Exit;
  Move(p^, -1);
  writeln(FillChar('A', 2), ' ', Continue)
end.
