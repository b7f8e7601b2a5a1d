program stmt;
{ HALT's argument is read ahead to its ")" and then parsed: an error names
  the line of the token where it was found, not that of the ")". }
var i: integer;
begin
  i := 1;
  halt(i +
       'ab'
       + 1
       )
end.
