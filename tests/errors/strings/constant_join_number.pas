program e;
const title = 'abc';
  t2 = title + 1;
begin
end.
