program consts;
const greeting = 1 + 'AB'
  ;
begin
end.
