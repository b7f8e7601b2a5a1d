program consts;
const greeting = 'AB'
  ;
begin
end.
