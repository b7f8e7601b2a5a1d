program e;
const title = 'abc'; n = 5;
  t2 = title + n;
begin
end.
