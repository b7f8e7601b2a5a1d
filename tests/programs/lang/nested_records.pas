program NestedRecords;
{ Fifteen levels of records, each of two of the level below, up to 32 KB:
  a type's size is kept once known rather than recomputed through every
  level at each use. }
type
  t0 = char;
  t1 = record a, b: t0 end;
  t2 = record a, b: t1 end;
  t3 = record a, b: t2 end;
  t4 = record a, b: t3 end;
  t5 = record a, b: t4 end;
  t6 = record a, b: t5 end;
  t7 = record a, b: t6 end;
  t8 = record a, b: t7 end;
  t9 = record a, b: t8 end;
  t10 = record a, b: t9 end;
  t11 = record a, b: t10 end;
  t12 = record a, b: t11 end;
  t13 = record a, b: t12 end;
  t14 = record a, b: t13 end;
  t15 = record a, b: t14 end;
  p15 = ^t15;
var
  r: t12;
  p: p15;
begin
  r.b.a.b.a.b.a.b.a.b.a.b.a := 'x';
  writeln(sizeof(t12), ' ', sizeof(t15), ' ', sizeof(r.b), ' ', r.b.a.b.a.b.a.b.a.b.a.b.a);
  writeln(integer(@r.b.a.b) - integer(@r))
end.
