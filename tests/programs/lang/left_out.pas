program left_out;
{ Routines that are never called, with literals, nested routines, local
  types, reals, sets and directives, between routines that are called:
  what the called ones print, and where their data lies, is the same
  whichever routines the second pass reads again. }
type colour = (red, green, blue);
var total: integer;

procedure unused_literals;
  procedure nested_unused;
  begin
    writeln('nested, never called')
  end;
begin
  writeln('never called');
  nested_unused
end;

function first(n: integer): integer;
begin
  writeln('first ', n, ' ', 1.5);
  first := n * 2
end;

procedure unused_types;
type pair = record a, b: integer end;
     shade = (light, dark);
var p: pair; s: shade;
begin
  p.a := 1; p.b := 2; s := dark;
  writeln(p.a + p.b, ' ', s, ' ', 2.25)
end;

procedure unused_directive;
begin
{$B-}
  if (total > 0) and (total < 10) then writeln('short')
{$B+}
end;

procedure included_unused(n: integer);
begin
{$I left_out.inc}
end;

procedure included(n: integer);
begin
{$I left_out.inc}
end;

procedure later; forward;

procedure unused_sets;
const vowels = ['A', 'E', 'I', 'O', 'U'];
var c: char;
begin
  c := 'E';
  if c in vowels then writeln('vowel ', 3.75)
end;

procedure later;
var c: colour;
begin
  c := blue;
  writeln('later ', c, ' ', 2.25, ' ', 3.75);
  writeln('the last literal')
end;

procedure unused_last;
begin
  writeln('never called either ', green)
end;

begin
  total := first(21);
  included(total);
  later;
  writeln('total ', total)
end.
