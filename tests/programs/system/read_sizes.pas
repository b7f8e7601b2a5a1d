{ READ stores exactly the item's size: 1 byte for SHORTINT and CHAR, 2 for
  SMALLINT, 4 for INTEGER and subranges; the fields around each item keep
  their values, and out-of-range numbers keep their low bytes; a byte
  above 127 reads as its code. }
program read_sizes;
type
  items = record
    lo: integer; s: shortint; m1: integer; w: smallint; m2: integer;
    i: integer; m3: integer; c: char; m4: integer; u: 'a'..'z';
    m5: integer; t: 0..9999; hi: integer
  end;
var
  x: items; all: ^integer;

procedure show;
begin
  writeln(x.lo, ' ', x.s, ' ', x.m1, ' ', x.w, ' ', x.m2, ' ', x.i, ' ', x.m3, ' ',
          ord(x.c), ' ', x.m4, ' ', ord(x.u), ' ', x.m5, ' ', x.t, ' ', x.hi)
end;

begin
  x.lo := 101; x.m1 := 102; x.m2 := 103; x.m3 := 104; x.m4 := 105; x.m5 := 106; x.hi := 107;
  x.s := -1; x.w := -1; x.i := -1; x.c := #255;
  { all four bytes of the subranges set, so that a short store would show }
  all := @x.u; all^ := -1; all := @x.t; all^ := -1;
  read(x.s, x.w, x.i, x.c, x.u, x.t); show;
  readln;
  read(x.s, x.w, x.i, x.t); show;
  read(x.s, x.w, x.i); readln(x.t); show;
  read(x.c, x.u); show
end.
