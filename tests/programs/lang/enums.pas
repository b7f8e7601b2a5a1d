PROGRAM Enums;
{ Enumerated types: constants, ordinal functions, loops, CASE, indexes,
  subranges, initial values, sizes, and WRITE of the names as declared. }
CONST N = 2;
TYPE
  Color = (Red, Green, Blue);
  Fruit = (apple, BANANA, Cherry);
  Cool = Green..Blue;
  Tally = ARRAY [Color] OF INTEGER;
  Range = (N)..5;               { a parenthesised bound, not an enumeration }
  Wide = (V0, V1, V2, V3, V4, V5, V6, V7, V8, V9, V10, V11, V12, V13, V14, V15, V16, V17, V18, V19, V20, V21, V22, V23, V24, V25, V26, V27, V28, V29, V30, V31, V32, V33, V34, V35, V36, V37, V38, V39, V40, V41, V42, V43, V44, V45, V46, V47, V48, V49, V50, V51, V52, V53, V54, V55, V56, V57, V58, V59, V60, V61, V62, V63, V64, V65, V66, V67, V68, V69, V70, V71, V72, V73, V74, V75, V76, V77, V78, V79, V80, V81, V82, V83, V84, V85, V86, V87, V88, V89, V90, V91, V92, V93, V94, V95, V96, V97, V98, V99, V100, V101, V102, V103, V104, V105, V106, V107, V108, V109, V110, V111, V112, V113, V114, V115, V116, V117, V118, V119, V120, V121, V122, V123, V124, V125, V126, V127, V128, V129);
  PColor = ^Color;
VAR
  c: Color;
  f: Fruit;
  k: Cool;
  t: Tally;
  w: Wide;
  r: Range;
  p: PColor;
  Favourite: Fruit = Cherry;
  Names: ARRAY [Color] OF CHAR = ('r', 'g', 'b');
  Order: ARRAY [1..3] OF Color = (Blue, Red, Green);

FUNCTION Mix(a, b: Color): Color;
BEGIN
  IF a > b THEN Mix := a ELSE Mix := b
END;

PROCEDURE Bump(VAR x: Color);
BEGIN
  IF x < Blue THEN INC(x)
END;

BEGIN
  c := Green;
  WriteLn(c, ' ', ORD(c), ' ', SUCC(c), ' ', PRED(c), ' ', ORD(Blue));
  WriteLn(SIZEOF(Color), ' ', SIZEOF(k), ' ', SIZEOF(Tally), ' ', SIZEOF(Wide));
  FOR c := Red TO Blue DO t[c] := 10 * (ORD(c) + 1);
  FOR c := Blue DOWNTO Red DO Write(c:6, t[c]:3, Names[c]:2);
  WriteLn;
  WriteLn('[', apple, '] [', BANANA:8, '] [', Favourite:-1, ']');
  f := apple;
  INC(f);
  WriteLn(f, ' ', f = BANANA, ' ', f < Cherry, ' ', f >= Cherry, ' ', f <> apple);
  DEC(f);
  WriteLn(f);
  k := Blue;
  WriteLn(k, ' ', ORD(k), ' ', k > Green);
  FOR k := Green TO Blue DO Write(k, ' ');
  WriteLn;
  FOR c := Red TO Blue DO
    CASE c OF
      Red: WriteLn('stop');
      Green..Blue: WriteLn('go ', c)
    END;
  FOR r := 2 TO 5 DO Write(r);
  WriteLn;
  WriteLn(Mix(Red, Blue), ' ', Mix(Green, Red), ' ', Color(1), ' ', ORD(Fruit(2)));
  c := Red;
  Bump(c); Bump(c); Bump(c);
  WriteLn(c, ' ', Order[1], Order[2], Order[3]);
  w := V129;
  WriteLn(w, ' ', ORD(w), ' ', w > V127, ' ', PRED(w));
  FOR w := V126 TO V129 DO Write(ORD(w), ' ');
  WriteLn;
  NEW(p);
  p^ := Blue;
  WriteLn(p^, ' ', ORD(p^) + 1)
END.
