program sieve;
{ Free Pascal copy of ../programs/sieve.pas, for the comparison in run.sh. }
{$packrecords 1}{$B+}{$R-}{$Q-}
type integer = longint; real = single;
{ The sieve of Eratosthenes over odd numbers, ten times. }
const size = 8190;
var
  flags: array [0..size] of boolean;
  i, k, prime, count, iter: integer;
begin
  for iter := 1 to 10 do begin
    count := 0;
    for i := 0 to size do flags[i] := true;
    for i := 0 to size do
      if flags[i] then begin
        prime := i + i + 3;
        k := i + prime;
        while k <= size do begin flags[k] := false; k := k + prime end;
        count := count + 1
      end
  end;
  writeln(count)
end.
