program Control;
{ IF/ELSE chains and the dangling ELSE, compound and empty statements,
  CASE (lists, ranges, ELSE, first match, CHAR labels above #127,
  nesting), WHILE and REPEAT. Each line: a label, then the results. }
const
  Five = 5;
  Ten = Five * 2;
var
  i, j, k, n, calls: integer;
  c: char;
  b: boolean;
  s: shortint;

function Classify(x: integer): integer;
begin
  if x < 0 then
    if x < -10 then Classify := -2 else Classify := -1
  else if x = 0 then Classify := 0
  else
  begin
    if x > 10 then Classify := 2
    else Classify := 1
  end
end;

procedure Dangle(a, b: boolean);
begin
  k := 0;
  if a then if b then k := 1 else k := 2;
  write(' ', k)
end;

procedure Bound(a, b: boolean);
begin
  k := 0;
  if a then begin if b then k := 1 end else k := 3;
  write(' ', k)
end;

function Pick(x: integer): integer;
begin
  case x of
    1, 3: Pick := 13;
    5..7: Pick := 57;
    2..4, 6: Pick := 246;          { 3 and 6 matched above: first match wins }
    -5..-1: Pick := -1;
    100: begin Pick := 100; end
  else
    Pick := 0;
    RESULT := RESULT + 999
  end
end;

function CharClass(c: char): integer;
begin
  CharClass := 0;
  case c of
    'a'..'z': CharClass := 1;
    'A'..'Z': CharClass := 2;
    '0'..'9', '_': CharClass := 3;
    #200: CharClass := 4;
    #128..#255: CharClass := 5;
  end
end;

function Side(v: boolean): boolean;
begin
  calls := calls + 1;
  Side := v
end;

function Named(x: integer): integer;
begin
  case x of
    Five: Named := 1;
    Five + 1..Ten - 1: Named := 2;
    Ten, -Five: Named := 3
  else Named := 0
  end
end;

begin
  write('classify');
  write(' ', Classify(-20), ' ', Classify(-10), ' ', Classify(-1));
  writeln(' ', Classify(0), ' ', Classify(1), ' ', Classify(10), ' ', Classify(11));

  write('dangle');
  Dangle(false, false); Dangle(false, true); Dangle(true, false); Dangle(true, true);
  writeln;
  write('bound');
  Bound(false, false); Bound(false, true); Bound(true, false); Bound(true, true);
  writeln;

  begin end;
  begin ; ; end;
  write;
  read;
  k := 7;
  b := false;
  if b then else k := 5;
  write('empty ', k);
  k := 8;
  b := true;
  if b then else k := 6;
  if b then ;
  writeln(' ', k);

  write('case');
  for i := 1 to 8 do write(' ', Pick(i));
  writeln(' ', Pick(-3), ' ', Pick(0), ' ', Pick(100), ' ', Pick(-6));

  write('casechar ', CharClass('q'), ' ', CharClass('Q'), ' ', CharClass('7'));
  write(' ', CharClass('_'), ' ', CharClass(' '), ' ', CharClass(#127));
  writeln(' ', CharClass(#128), ' ', CharClass(#200), ' ', CharClass(#201), ' ', CharClass(#255));

  write('casemisc');
  k := 7;
  case k + 1 of 1: k := 1; 2..3: k := 2 end;        { nothing matches, no ELSE }
  write(' ', k);
  b := 3 > 2;
  case b of
    false: write(' no');
    true: write(' yes');
  end;
  s := -100;
  case s of
    -128..-51: write(' low');
    -50..-1: write(' mid')
  else write(' other')
  end;
  c := 'b';
  for i := 1 to 4 do
    case i of
      1: case c of 'a': write(' 1a') else write(' 1?') end;
      2, 3: case c of 'b': write(' ', i, 'b') end
    else
      write(' else', i)
    end;
  writeln;

  i := 0;
  while i < 10 do i := i + 3;
  write('while ', i);
  n := 5;
  while n > 10 do n := 0;
  write(' ', n);
  k := 0; n := 27;
  while n <> 1 do
  begin
    if n mod 2 = 0 then n := n div 2 else n := 3 * n + 1;
    k := k + 1
  end;
  writeln(' ', k);

  n := 0;
  repeat n := n + 1 until true;
  i := 0; k := 0;
  repeat i := i + 1; k := k + i until i >= 5;
  write('repeat ', n, ' ', k);
  i := 0; k := 0;
  repeat
    i := i + 1;
    j := 1;
    while j < i do begin k := k + 1; j := j + 1 end
  until i = 10;
  writeln(' ', k);

  calls := 0;
  b := false and Side(true);
  write('full-eval ', b, ' ', calls);
  b := true or Side(false);
  write(' ', b, ' ', calls);
  if Side(false) and Side(true) then calls := 100;
  writeln(' ', calls);
  writeln('named ', Named(5), Named(6), Named(9), Named(10), Named(-5), Named(11))
end.
