program decl;
type Level = 1..10;
var Start: Level = 11;
begin end.
