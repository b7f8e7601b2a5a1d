{ Expressions that take every register under -O: a deep mixed-size
  expression with an operand of the enclosing routine, and SIZEOF of
  parameters and of p^ with more work after it in the statement. }
program opt_pressure;
type arr = array [1..4] of integer; parr = ^arr;
var a: array [0..9] of integer; r: integer; g: parr; b: arr;

procedure outer(d: integer);
  procedure inner;
  var s: shortint; i, w, y: integer;
  begin
    s := 3; i := 2; w := 5;
    a[i] := 7;
    y := s - (i + 1 - (w * w - (a[i] XOR (w + 27) AND (2 * d))));
    r := y;
    y := (s * (i - w)) - ((a[i] + d) * (s - (w XOR (i + d * (s - 1)))));
    writeln(r, ' ', y)
  end;
begin
  inner
end;

procedure sizes(var v: arr; const c: arr);
begin
  move(v, g^, sizeof(v));
  move(c, b, sizeof(c) - 4);
  move(g^, g^, sizeof(g^));
  writeln(sizeof(v) + sizeof(g^) * 2 - sizeof(c), ' ', g^[4], ' ', b[4])
end;

begin
  outer(6);
  new(g);
  b[1] := 5; b[2] := 6; b[3] := 7; b[4] := 8;
  sizes(b, b)
end.
