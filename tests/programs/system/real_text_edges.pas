{ The text forms of a REAL at their edges: decimals past 150 (zeros), a
  negative count, NaN and infinities in wide fixed fields, Strings' cut at
  80 characters, ValReal's codes, and READ of long digit strings, halfway
  points and values below the smallest subnormal. }
program real_text_edges;
uses Strings;
var r, q: real; bits: ^integer; s: string; code, i: integer;

procedure show(x: integer);
begin
  bits := @r; bits^ := x;
  writeln(r, '|', r:1, '|', r:0:-2, '|', r:3:0, '|', r:0:152, '|', r:160:155);
  RealToStr(r, 80, s); write(s, '|');
  RealToStr(r, 200, s); write(s, '|');
  RealToStr(r, -1, s); ValReal(s, q, code); bits := @q; writeln(s, '|', bits^, '|', code)
end;

procedure tryval(const t: string);
begin
  ValReal(t, r, code); bits := @r; writeln('"', t, '" ', bits^, ' ', code)
end;

begin
  show(1); show($00800000); show($3F800000); show($7F7FFFFF); show($C0490FDB);
  show(0); show(-2147483647 - 1); show($7F800000); show($FF800000); show($7FC00000);
  tryval('1e'); tryval('.5'); tryval('-'); tryval('+1.'); tryval('1.5E+'); tryval('12x'); tryval(' 7');
  tryval('3.4028235677973366e38'); tryval('3.4028235677973367e38'); tryval('-1e39');
  tryval('1e-46'); tryval('7.006492321624085e-46'); tryval('7.006492321624086e-46');
  tryval('-0'); tryval('00001.5000'); tryval('1e-400'); tryval('1e99999999'); tryval('0.000e99999');
  tryval('1.401298464324817070923729583289916131280261941876515771757068283889791e-45');
  for i := 1 to 9 do begin read(r); bits := @r; writeln(bits^) end
end.
