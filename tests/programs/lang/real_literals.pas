{ Every real literal is the single nearest to its decimal value, whatever
  its spelling; WRITE gives back the digits that name that single. }
program RealLiterals;
var
  f: text;
  r, back: real;
  i: integer;
  lits: array [1..12] of real = (0.9, 0.01, 0.00001, 3000000000.0, 0.05,
    0.9999999, 123456.789, 1.17549435E-38, 1E-45, 3.4028235E38, 0.3, 16777217.0);
begin
  writeln(0.01 = 1E-2, ' ', 0.9 = 9E-1, ' ', 3000000000.0 = 3E9, ' ', 0.5E1 = 5);
  writeln(0.00001, ' ', 3000000000.0, ' ', 0.9);
  assign(f, 'REALS.TXT');
  rewrite(f);
  for i := 1 to 12 do writeln(f, lits[i]);
  close(f);
  reset(f);
  for i := 1 to 12 do begin
    readln(f, back);
    r := lits[i];
    writeln(i, ' ', r, ' ', back = r);
  end;
  close(f);
end.
