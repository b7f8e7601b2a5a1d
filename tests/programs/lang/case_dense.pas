program case_dense;
{ CASE statements with dense labels (a jump table under -O2) and sparse
  ones, every selector inside, beside and far outside the labels. }
var i, n: integer; c: char; s: shortint; w: smallint;

function Kind(v: integer): integer;
begin
  Kind := -1;
  case v of
    0: Kind := 10;
    1, 2: Kind := 20;
    3..5: Kind := 30;
    7: Kind := 40;
    6: Kind := 50;
    8, 9, 10: Kind := 60
  end
end;

begin
  for i := -3 to 13 do write(Kind(i), ' ');
  writeln;
  write(Kind(-2147483647 - 1), ' ', Kind(2147483647), ' ', Kind(65536), ' ', Kind(65537));
  writeln;
  for i := -6 to 6 do
    case i of
      -5, -3: write('a');
      -4: write('b');
      -2..0: write('c');
      1: write('d');
      2..3: begin write('e'); if i = 3 then write('!') end;
      4: case i * 2 of
           6, 7, 8, 9: write('f');
           10, 11, 12: write('g')
         else write('h')
         end
    else write('z')
    end;
  writeln;
  n := 0;
  for c := 'a' to 'z' do
    case c of
      'a', 'e', 'i', 'o', 'u': n := n + 1;
      'b'..'d', 'f'..'h': n := n + 100;
      'j': n := n + 10000
    end;
  writeln(n);
  for i := -130 to 130 do begin
    s := i;
    w := i * 300;
    case s of
      -128..-100: n := n + 1;
      -2, -1, 0, 1, 2: n := n + 2;
      126, 127: n := n + 3
    end;
    case w of
      -3..3: n := n + 1000
    end
  end;
  writeln(n);
  { Sparse labels: a compare chain. }
  n := 0;
  for i := -5 to 5000 do
    case i of
      -3: n := n + 1;
      7, 100: n := n + 10;
      1000..1005: n := n + 100;
      2000, 3000..3002: n := n + 1000;
      4999: n := n + 10000
    else n := n + 100000
    end;
  writeln(n);
  for i := 0 to 9 do
    case i * 1000 of
      0: write('a');
      3000: write('b');
      9000: write('c')
    end;
  writeln;
  { A label given twice: the first branch has it. }
  for i := 0 to 5 do
    case i of
      1: write('x');
      2: write('y');
      1..3: write('w');
      4: write('v')
    else write('-')
    end;
  writeln
end.
