program expr;
const limit = 10;
begin
  inc(limit)
end.
