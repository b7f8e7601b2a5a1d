{ The sieve of Eratosthenes: finds the primes below 1000 with an ARRAY
  OF BOOLEAN, then prints them as a table of right-aligned columns.
  Shows arrays, nested FOR and WHILE loops, and a small procedure that
  pads numbers to a fixed width. }
program Sieve;
const
  Limit = 1000;
  Columns = 10;
var
  composite: array [2..Limit] of boolean;
  i, j, count: integer;

procedure WritePadded(n, width: integer);
var digits, rest: integer;
begin
  digits := 1;
  rest := n div 10;
  while rest > 0 do
  begin
    digits := digits + 1;
    rest := rest div 10
  end;
  while digits < width do
  begin
    write(' ');
    digits := digits + 1
  end;
  write(n)
end;

begin
  for i := 2 to Limit do composite[i] := false;
  i := 2;
  while i * i <= Limit do
  begin
    if not composite[i] then
    begin
      j := i * i;
      while j <= Limit do
      begin
        composite[j] := true;
        j := j + i
      end
    end;
    i := i + 1
  end;

  writeln('Primes below ', Limit, ':');
  count := 0;
  for i := 2 to Limit do
    if not composite[i] then
    begin
      WritePadded(i, 5);
      count := count + 1;
      if count mod Columns = 0 then writeln
    end;
  if count mod Columns <> 0 then writeln;
  writeln(count, ' primes in all.')
end.
