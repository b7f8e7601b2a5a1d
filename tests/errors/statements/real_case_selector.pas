program stmt;
var r: real;
begin
  case r of
    1: r := 2
  end
end.
