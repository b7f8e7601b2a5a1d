program p;
type t = set of -1..5;
begin
end.
