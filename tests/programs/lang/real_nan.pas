{ A NaN in relations: the x87's unordered result reads as equal and below,
  with and without -O, on either side of the relation. }
program real_nan;
var n, z, one: real;
begin
  z := 0; one := 1;
  n := z / z;
  writeln(n = n, ' ', n <> n, ' ', n < one, ' ', n <= one, ' ', n > one, ' ', n >= one);
  writeln(one < n, ' ', one > n, ' ', one = n, ' ', one <> n);
  writeln((n = 0) and (n = 1), ' ', (one = 0) and (one = 1));
  if n < one then writeln('below') else writeln('not below');
  if n > one then writeln('above') else writeln('not above')
end.
