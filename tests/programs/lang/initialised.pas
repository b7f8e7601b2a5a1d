program Initialised;
{ Variables and typed constants with initial values: scalars of every
  type, strings, arrays, records, arrays of records and of arrays; they
  can be changed like any variable. }
type
  Point = record X, Y: smallint end;
  Sprite = record Name: array [1..4] of char; At: Point; Visible: boolean end;
  Digit = 0..9;
  PInt = ^integer;
const
  Count = 3;
  Primes: array [1..5] of integer = (2, 3, 5, 7, 11);
  Letters: array [0..3] of char = ('a', 'b', 'c', 'd');
  Greeting: string = 'Hello, ';
var
  Name: string = 'TARN';
  Origin: Point = (X: 0; Y: -1);
  Sprites: array [1..Count] of Sprite = (
    (Name: 'ship'; At: (X: 10; Y: 20); Visible: true),
    (Name: 'rock'; At: (X: -5; Y: 7); Visible: false),
    (Name: 'ufo'; At: (X: Count * 100; Y: -32768); Visible: not false));
  Grid: array [1..2, 1..3] of shortint = ((1, 2, 3), (-4, -5, -127 - 1));
  Ratio: real = 1 / 4;
  Whole: real = 3;
  Small: smallint = -2;
  Key: char = #27;
  Done: boolean = false;
  D: Digit = 9;
  P: PInt = nil;
  Screen: pointer = ptr($B800, 160);
  Padded: array [1..6] of char = 'ab';
  Plain: integer;
  i, j: integer;
begin
  for i := 1 to 5 do write(Primes[i], ' ');
  writeln;
  for i := 0 to 3 do write(Letters[i]);
  writeln;
  writeln(Name, ' ', Origin.X, ' ', Origin.Y);
  for i := 1 to Count do
    writeln(Sprites[i].Name, ' ', Sprites[i].At.X, ',', Sprites[i].At.Y, ' ', Sprites[i].Visible);
  for i := 1 to 2 do begin
    for j := 1 to 3 do write(Grid[i, j], ' ');
    writeln
  end;
  writeln(Ratio, ' ', Whole, ' ', Small, ' ', ord(Key), ' ', Done, ' ', D);
  writeln(P, ' ', Screen);
  for i := 1 to 6 do write(ord(Padded[i]), ' ');
  writeln;
  { Initialised data can be changed. }
  Primes[1] := 13; Name := 'changed'; Origin.X := 99; Sprites[2].At.Y := 1;
  writeln(Primes[1], ' ', Name, ' ', Origin.X, ' ', Sprites[2].At.Y);
  Plain := 5; writeln(Plain);
  write(Greeting); writeln(Name)
end.
