program e;
function f: integer;
  procedure g; begin f := 1 end;
begin g end;
begin
end.
