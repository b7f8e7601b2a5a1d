{ A text file written with REWRITE and WRITELN, extended with APPEND, read
  back with RESET, EOF and EOLN; two files open at once, one tested inside
  a WRITE to the other; RESET of an open file starts it again; APPEND
  overwrites an end mark CHR(26); INPUT and OUTPUT name the console. }
program text_files;
var
  f, g: text;
  s: string;
  c: char;
  i, n, sum: integer;
  r: real;
begin
  assign(f, 'NUMBERS.TXT');
  rewrite(f);
  for i := 1 to 3 do writeln(f, i, ' ', i * i);
  write(f, 'tail');
  close(f);
  append(f);
  writeln(f, ' and more');
  writeln(f, 2.5, ' ', true, ' ', 'x');
  close(f);

  reset(f);
  n := 0;
  while not eof(f) do begin
    n := n + 1;
    write(n, ':');
    while not eoln(f) do begin read(f, c); write(c) end;
    readln(f);
    writeln('|')
  end;
  writeln(eof(f), ' ', eoln(f));

  { again from the start, into a second file; EOF(f) has to read f's
    first bytes in the middle of the WRITELN to g }
  reset(f);
  assign(g, 'SUMS.TXT');
  rewrite(g);
  writeln(g, 'eof ', eof(f), ' ', 0);
  sum := 0;
  for i := 1 to 3 do begin read(f, n); sum := sum + n; read(f, n); writeln(g, sum, ' ', n) end;
  readln(f);
  readln(f, s);
  read(f, r, s);
  close(f);
  writeln(g, s, r);
  close(g);

  assign(f, 'SUMS.TXT');
  reset(f);
  while not eof(f) do begin readln(f, s); writeln(output, s) end;
  close(f);

  { a file that ends in an end mark, as DOS editors leave them }
  rewrite(f); writeln(f, 'marked'); write(f, #26); close(f);
  reset(f); readln(f, s); writeln(s, ' ', eof(f)); close(f);
  append(f); writeln(f, 'after the mark'); close(f);
  reset(f);
  while not eof(f) do begin readln(f, s); writeln(s) end;
  close(f);
  writeln(output, eof(input))
end.
