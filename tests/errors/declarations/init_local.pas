program decl;
procedure P;
var n: integer = 1;
begin writeln(n) end;
begin P end.
