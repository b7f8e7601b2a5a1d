program Ordinals;
{ SIZEOF of types and variables, ORD, CHR, PRED, SUCC (no bound tests)
  and typecasts between ordinal and pointer types. }
type
  Upper = 'A'..'Z';
  Rec5 = record a: char; b: integer end;
  PRec5 = ^Rec5;
  Grid = array [1..2, 'A'..'C'] of char;
  Outer = record r: Rec5; g: Grid; f: array [-3..3] of real end;
  PInt = ^integer;
var
  g1: integer;
  g2: char;
  g3: integer;
  u: Upper;
  m: Grid;
  rec: Rec5;
  o: Outer;
  p: PRec5;
  ip: PInt;
  st: string;
  c: char;
  s: shortint;
  i: integer;
  t: boolean;
  d: 0..9;

procedure SizeOfParam(var v: string; const q: Rec5);
begin
  writeln('sizeof-param ', sizeof(v), ' ', sizeof(q), ' ', sizeof(q.b))
end;

begin
  writeln('sizeof-basic ', sizeof(integer), ' ', sizeof(smallint), ' ', sizeof(shortint), ' ',
    sizeof(char), ' ', sizeof(boolean), ' ', sizeof(real), ' ', sizeof(pointer), ' ',
    sizeof(text), ' ', sizeof(string));
  writeln('sizeof-decl ', sizeof(u), ' ', sizeof(Upper), ' ', sizeof(Rec5), ' ', sizeof(Grid), ' ',
    sizeof(m[2]), ' ', sizeof(m[1, 'B']), ' ', sizeof(rec.b), ' ', sizeof(p), ' ', sizeof(p^), ' ',
    sizeof(Outer), ' ', sizeof(o.f), ' ', sizeof(st), ' ', sizeof(d));
  SizeOfParam(st, rec);

  c := chr(255); s := -1; t := true;
  writeln('ord ', ord('A'), ' ', ord(#200), ' ', ord(true), ' ', ord(false), ' ', ord(-5), ' ',
    ord(s), ' ', ord(c), ' ', ord(t), ' ', ord('A') + ord('a'));
  i := 97;
  writeln('chr ', chr(65), chr(ord('a') - 32), chr(i), chr(i + 1), ' ', chr(200) > chr(100), ' ',
    ord(chr(i + 256)), ' ', chr(90) = 'Z');

  c := 'b'; d := 0; i := 2147483647;
  writeln('predsucc ', pred(10), ' ', succ(-1), ' ', succ('A'), ' ', pred(c), ' ',
    ord(succ(false)), ' ', pred(false) = true, ' ', succ(true) = false, ' ',
    ord(succ(chr(255))), ' ', succ(i), ' ', pred(d), ' ', succ(succ(c)));

  writeln('cast ', integer('A'), ' ', char(66), ' ', boolean(0), ' ', boolean(-1), ' ',
    ord(boolean(1)), ' ', shortint(200), ' ', smallint(70000), ' ', integer(chr(255)), ' ',
    char(integer('Z') + 1), ' ', integer(true));
  s := shortint(200);
  writeln('cast-store ', s, ' ', ord(char(321)), ' ', integer(c) - integer('a'));

  writeln('address ', (integer(@g2) and $FFFF) - (integer(@g1) and $FFFF), ' ',
    (integer(@g3) and $FFFF) - (integer(@g2) and $FFFF), ' ',
    integer(@g1) shr 16 = integer(@g3) shr 16, ' ',
    (integer(@m[2, 'A']) and $FFFF) - (integer(@m) and $FFFF), ' ',
    (integer(@rec.b) and $FFFF) - (integer(@rec) and $FFFF), ' ',
    pointer(integer(@g1)) = @g1);
  g1 := 1; g3 := 3;
  ip := PInt(integer(@g2) + 1);
  ip^ := 77;
  writeln('through ', g1, ' ', g3)
end.
