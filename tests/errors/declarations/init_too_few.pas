program decl;
var Primes: array [1..5] of integer = (2, 3, 5, 7);
begin end.
