program classify;
{ Letters, digits, spaces and others in a text, three hundred times. }
var
  s: string;
  i, rep, upper, lower, digits, spaces, others: integer;
  c: char;
begin
  s := 'The Quick Brown Fox, 1984: jumps over 12 LAZY dogs; Five Boxing Wizards 007!';
  upper := 0; lower := 0; digits := 0; spaces := 0; others := 0;
  for rep := 1 to 300 do begin
    i := 0;
    while s[i] <> #0 do begin
      c := s[i];
      if (c >= 'A') and (c <= 'Z') then upper := upper + 1
      else if (c >= 'a') and (c <= 'z') then lower := lower + 1
      else if (c >= '0') and (c <= '9') then digits := digits + 1
      else if (c = ' ') or (c = #9) then spaces := spaces + 1
      else others := others + 1;
      i := i + 1
    end
  end;
  writeln(upper, ' ', lower, ' ', digits, ' ', spaces, ' ', others)
end.
