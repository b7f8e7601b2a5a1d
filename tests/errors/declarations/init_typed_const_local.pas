program decl;
function F: integer;
const Table: array [1..2] of integer = (4, 5);
begin F := Table[1] end;
begin writeln(F) end.
