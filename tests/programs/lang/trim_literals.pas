program trimlit;
{ With -Ol the literals of routines that are never called take no data
  space; what the kept ones use must still be there, however it was first
  met: an enumeration's names first written in a routine left out, a real
  constant shared with one, a string constant, a set constant. }
type
  Color = (Red, Green, Blue);
const
  Greeting = 'hello';
var
  c: Color;
  r: real;
  s: string = 'initial value';
  digits: set of char;

procedure NeverA;
const Unused = 'never used';
begin
  writeln(Blue, Unused, 2.75, ' never');
  r := r * 0.25 + 1.5
end;

procedure NeverB;
type Shade = (Dark, Light);
begin
  writeln(Dark, Light, 'neither', #65#66, 0.125)
end;

procedure Kept;
type Mood = (Sad, Glad, Mad);
const Letters = ['a'..'z'];
var m: Mood;
begin
  m := Mad;
  writeln(m, ' ', Glad, ' ', Green);
  r := r * 0.25 + 1.5;
  writeln(r:0:3, ' ', 2.75:0:2);
  writeln(Greeting, ' ', #67#68, ' ', 'q' in Letters, ' ', '7' in Letters)
end;

begin
  c := Red;
  r := 2.0;
  Kept;
  writeln(c, ' ', s, ' ', r * 0.125:0:4);
  digits := ['0'..'9'];
  writeln('5' in digits)
end.
