program LoopExits;
{ BREAK and CONTINUE in every kind of loop and in nested loops, EXIT from
  procedures, nested routines, functions and the program body. }
var i, j, n: integer; c: char; s: shortint;

function FirstFactor(x: integer): integer;
var d: integer;
begin
  FirstFactor := x;
  for d := 2 to x - 1 do
    if x mod d = 0 then begin FirstFactor := d; exit end;
  writeln('  ', x, ' is prime')
end;

procedure Outer(k: integer);
  procedure Inner;
  begin
    if k > 1 then exit;
    writeln('  inner goes on for ', k)
  end;
begin
  Inner;
  writeln('  outer after inner, k = ', k);
  if k = 3 then exit;
  writeln('  outer at its end, k = ', k)
end;

{ EXIT from inside two FOR loops leaves their final values on the stack;
  the routine's end must still return properly. }
function Search(t: integer): integer;
var a, b: integer;
begin
  Search := -1;
  for a := 1 to 9 do
    for b := 1 to 9 do
      if a * b = t then begin Search := a * 10 + b; exit end
end;

begin
  writeln('while:');
  i := 0;
  while true do begin
    i := i + 1;
    if i mod 2 = 0 then continue;
    if i > 7 then break;
    write(' ', i)
  end;
  writeln(' left at ', i);

  writeln('repeat:');
  i := 0;
  repeat
    i := i + 1;
    if i = 3 then continue;      { goes to the condition }
    write(' ', i)
  until i >= 6;
  writeln;
  i := 0;
  repeat
    i := i + 1;
    if i = 4 then break;
    write(' ', i)
  until false;
  writeln(' left at ', i);

  writeln('for:');
  for i := 1 to 10 do begin
    if i mod 3 = 0 then continue;
    if i = 8 then break;
    write(' ', i)
  end;
  writeln(' counter ', i);
  for i := 10 downto 1 do
    if i = 4 then break;
  writeln(' downto counter ', i);
  for c := 'a' to 'z' do
    if c = 'e' then break;
  writeln(' char counter ', c);
  for s := -5 to 100 do
    if s * s > 50 then break;
  writeln(' shortint counter ', s);
  for i := 1 to 3 do continue;
  writeln(' continue only: ', i);

  writeln('nested:');
  n := 0;
  for i := 1 to 5 do begin
    for j := 1 to 5 do begin
      if j > i then break;
      if j = 2 then continue;
      n := n + 1
    end;
    if i = 4 then break
  end;
  writeln(' n = ', n, ', i = ', i, ', j = ', j);
  { BREAK in a WHILE inside a FOR ends only the WHILE. }
  n := 0;
  for i := 1 to 3 do begin
    j := 0;
    while true do begin
      j := j + 1;
      if j = i then break
    end;
    n := n + j
  end;
  writeln(' sum ', n);
  { Many BREAKs from FOR loops in a row keep the stack balanced. }
  for j := 1 to 1000 do
    for i := 1 to 10 do
      if i = 2 then break;
  writeln(' after 1000 broken loops: ', j, ' ', i);

  writeln('exit:');
  writeln(' factor ', FirstFactor(91));
  n := FirstFactor(13);
  writeln(' factor ', n);
  Outer(1); Outer(2); Outer(3);
  writeln(' search ', Search(42), ' ', Search(97));
  for i := 1 to 5 do
    if i = 2 then begin
      writeln('program ends at ', i);
      exit
    end;
  writeln('not reached')
end.
