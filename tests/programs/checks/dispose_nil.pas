program dispose_nil;
{ DISPOSE of an address that NEW did not return. }
type pint = ^integer;
var p: pint; x: integer;
begin
  new(p); dispose(p);
  p := @x;
  dispose(p);
  writeln('not reached')
end.
