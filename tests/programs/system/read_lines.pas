{ READ and READLN over input whose lines end in LF or in CR LF: a string
  takes the rest of its line, at most its size less one characters, and
  leaves the rest of the line and its end for the next read; READLN skips
  past the end of the line; READ of a character gives the line end's bytes
  as they are, and CHR(26) at the end of the input. }
program read_lines;
var
  short: array [0..4] of char;
  s: string;
  c: char;
  n, i: integer;
begin
  read(short); write('[', short, ']');
  read(s); writeln('[', s, ']', eoln(input));
  readln;
  readln(s); writeln('[', s, ']');
  read(n, short); readln(s); writeln(n, '[', short, '][', s, ']');
  { an empty line ending in CR LF, then one ending in LF }
  writeln(eoln(input));
  read(c); write(ord(c)); read(c); write(' ', ord(c)); read(c); writeln(' ', ord(c));
  readln(s); writeln('[', s, ']');
  readln(n); readln(i); writeln(n + i);
  read(s); writeln('[', s, ']', eoln(input), eof(input));
  readln; writeln(eof(input));
  read(c); read(c); writeln(ord(c))
end.
