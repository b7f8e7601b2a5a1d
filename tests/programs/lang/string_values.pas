PROGRAM StringValues;
USES Strings;
{ Strings as values: joins, comparisons, constants, STRING results and
  parameters, sized strings and character arrays. }
CONST
  Title = 'Blocks';
  Empty = '';
  Crlf = #13#10;
  Banner = Title + ' ' + 'v1' + '.' + '0';
  Again = Title;
  Bell = #7 + 'x';
  Long = '0123456789012345678901234567890123456789' + '0123456789012345678901234567890123456789' + 'cut';
TYPE
  Name = STRING[8];
  Chars = ARRAY [0..3] OF CHAR;
VAR
  s, t: STRING;
  c: CHAR;
  n: Name;
  a: Chars;
  i: INTEGER;
  Greeting: STRING = Title;
  Pairs: ARRAY [1..2] OF STRING[3] = ('ab', 'cd');

FUNCTION Pad(CONST s: STRING; width: INTEGER): STRING;
BEGIN
  Pad := s;
  WHILE Length(RESULT) < width DO RESULT := RESULT + '.'
END;

{ A value parameter is the routine's own copy. }
FUNCTION Shout(s: STRING): STRING;
VAR i: INTEGER;
BEGIN
  FOR i := 0 TO Length(s) - 1 DO s[i] := UPCASE(s[i]);
  Shout := s + '!'
END;

FUNCTION Repeated(CONST s: STRING; k: INTEGER): STRING;
BEGIN
  IF k = 0 THEN Repeated := '' ELSE Repeated := s + Repeated(s, k - 1)
END;

FUNCTION Noisy(CONST s: STRING): STRING;
BEGIN
  WriteLn('noisy ', s);
  Noisy := s
END;

PROCEDURE Show(CONST s: STRING);
BEGIN WriteLn('<', s, '>') END;

PROCEDURE Compare(CONST x, y: STRING);
BEGIN
  WriteLn('''', x, ''' ''', y, ''' ', x = y, ' ', x <> y, ' ', x < y, ' ', x <= y, ' ', x > y, ' ', x >= y)
END;

BEGIN
  { joins of every kind of operand }
  s := 'Hello';
  c := 'x';
  t := s + ', ' + 'world' + c + '!';
  WriteLn(t);
  WriteLn(c + c, ' ', c + 'y', ' ', 'y' + c, ' ', Title + Empty + Title);
  s := c;
  WriteLn(s, Length(s));
  s := 'a';
  s := s + s + s;
  WriteLn(s);
  { a join is cut at 80 characters }
  s := '';
  FOR i := 1 TO 30 DO s := s + 'abc';
  WriteLn(Length(s), ' ', s);
  t := s + s;
  WriteLn(Length(t), ' ', t[79], t[80] = #0);
  { comparisons: by code, a prefix first }
  Compare('abc', 'abc');
  Compare('ab', 'abc');
  Compare('abc', 'ab');
  Compare('abd', 'abc');
  Compare('', 'a');
  Compare('Z', 'a');
  Compare(#200, 'a');
  IF Title = 'Blocks' THEN WriteLn('title');
  c := 'b';
  WriteLn(c = 'b', ' ', 'b' = c, ' ', c < 'ba', ' ', 'ba' < c, ' ', c > 'a');
  s := 'b';
  WriteLn(s = c, ' ', c = s, ' ', s + 'a' > c);
  { constants and joined literals }
  WriteLn(Greeting, ' ', Pairs[1], Pairs[2], ' ', Length(Crlf), ' [', Empty, ']');
  Show(Title);
  WriteLn(Banner, ' ', Again, ' ', Length(Bell), ' ', Length(Long), ' ', Long);
  Write('Line'#13#10'Next', #9'|', '|'#9, Crlf);
  { STRING results and value parameters }
  WriteLn('[', Pad('ab', 5), '] [', Pad(Title, 3), ']');
  s := 'quiet';
  WriteLn(Shout(s), ' ', s, ' ', Shout(Pad('x', 3) + c));
  WriteLn(Repeated('ab', 3), ' ', Length(Repeated('0123456789', 9)));
  s := '<' + Noisy('a') + Noisy('b') + '>';
  WriteLn(s);
  Noisy('dropped');
  Show(Shout(Title) + Shout(Title));
  { sized strings and character arrays, cut to fit both ways }
  n := 'abcdefghijkl';
  WriteLn(n, ' ', Length(n), ' ', SIZEOF(n), ' ', HIGH(n));
  s := n + '+';
  WriteLn(s);
  n := c;
  WriteLn(n);
  a := 'wxyz';
  WriteLn(a, ' ', Length(a));
  a := Title;
  Show(a);
  n := a;
  s := a + n;
  WriteLn(s, ' ', a = 'Blo', ' ', n < s);
  Show(n + a)
END.
