{ A table of the planets, written once in the source as initialised data,
  printed in right-aligned columns with field widths, and searched with
  BREAK. Shows typed constants, arrays of records, WRITE(x : w) and
  WRITE(r : w : d), EXIT and BREAK. }
program Planets;
type
  Planet = record
    Name: string;
    Distance: real;      { from the sun, in astronomical units }
    Moons: integer
  end;
const
  Count = 8;
  Table: array [1..Count] of Planet = (
    (Name: 'Mercury'; Distance: 0.387; Moons: 0),
    (Name: 'Venus';   Distance: 0.723; Moons: 0),
    (Name: 'Earth';   Distance: 1.0;   Moons: 1),
    (Name: 'Mars';    Distance: 1.524; Moons: 2),
    (Name: 'Jupiter'; Distance: 5.203; Moons: 95),
    (Name: 'Saturn';  Distance: 9.537; Moons: 146),
    (Name: 'Uranus';  Distance: 19.19; Moons: 28),
    (Name: 'Neptune'; Distance: 30.07; Moons: 16));
var
  i, total: integer;

{ The first planet beyond distance d, or 0. }
function FirstBeyond(d: real): integer;
var i: integer;
begin
  FirstBeyond := 0;
  for i := 1 to Count do
    if Table[i].Distance > d then begin FirstBeyond := i; exit end
end;

begin
  writeln('Planet':8, 'AU':8, 'Light min':11, 'Moons':7);
  total := 0;
  for i := 1 to Count do begin
    { Light takes 8.317 minutes for one astronomical unit. }
    writeln(Table[i].Name:8, Table[i].Distance:8:3, Table[i].Distance * 8.317:11:1, Table[i].Moons:7);
    total := total + Table[i].Moons
  end;
  writeln('Moons in all:':27, total:7);
  for i := 1 to Count do
    if Table[i].Moons > 50 then break;
  writeln('First with more than 50 moons: ', Table[i].Name);
  writeln('First beyond 2 AU: ', Table[FirstBeyond(2)].Name)
end.
