program e;
begin
(* open
end.
