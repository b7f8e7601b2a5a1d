program InputLines;
{ READ and READLN of strings and characters from standard input with
  CR LF line ends: whole lines, the line end read as two characters, a
  short ARRAY OF CHAR leaving the rest of the line, lines longer than a
  STRING holds, empty lines, READLN alone, mixed numbers and lines, and
  a last line without a line end. }
var
  s, s2: string;
  short: array [0..3] of char;
  a, b, i: integer;
  c1, c2: char;
  u: 'A'..'Z';

function Len(const t: string): integer;
var k: integer;
begin
  k := 0;
  while t[k] <> #0 do k := k + 1;
  Len := k
end;

begin
  readln(s);
  writeln('line [', s, '] ', Len(s));
  read(i, c1, c2);
  writeln('crlf ', i, ' ', ord(c1), ' ', ord(c2));
  read(short);
  read(s);
  readln;
  writeln('short [', short, '] [', s, ']');
  readln(s);
  writeln('empty [', s, '] ', Len(s));
  read(s);
  read(s2);
  readln;
  writeln('long ', Len(s), ' ', s[0], s[79], ' [', s2, ']');
  readln;
  readln(a, b);
  read(i);
  readln;
  writeln('numbers ', a, ' ', b, ' ', i);
  u := 'Q';
  read(u);
  readln;
  writeln('subrange ', u, ' ', ord(u));
  readln(s);
  read(c1);
  writeln('eof [', s, '] ', ord(c1))
end.
