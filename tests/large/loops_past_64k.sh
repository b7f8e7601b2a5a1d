#!/usr/bin/env bash
# Routines full of loops whose code, counted in the first pass, runs past
# 64 KB although the few that are called fit: -O2's copied WHILE tests must
# take nothing from the buffer in the first pass, which stores nothing.
# Compiled with -O and with -O2, the program must print the same.
set -u
tarn=$1; dosrun=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
awk 'BEGIN {
  print "program loops;"
  print "var total: integer;"
  for (k = 1; k <= 400; k++) {
    printf "function f%d(a: integer): integer;\nvar s, i: integer;\nbegin\n  s := a * 1000;\n", k
    for (j = 1; j <= 12; j++) {
      printf "  while s > %d do s := s div 3;\n", 50 + j
      printf "  for i := 1 to %d do s := s + i;\n", j
    }
    printf "  f%d := s\nend;\n", k
  }
  print "begin"
  print "  total := 0;"
  for (k = 16; k <= 400; k += 16) printf "  total := total + f%d(%d) mod 97;\n", k, k
  print "  writeln(total)"
  print "end."
}' > loops.pas
fail=0
for flags in "-O" "-O2"; do
  if ! "$tarn" $flags loops.pas > compile.txt; then
    echo "compile $flags failed:"; cat compile.txt; exit 1
  fi
  "$dosrun" loops.exe < /dev/null | tr -d '\r' > "out$flags.txt"
done
if ! diff -u out-O.txt out-O2.txt; then echo "-O2 differs from -O"; fail=1; fi
[ -s out-O.txt ] || { echo "no output"; fail=1; }
exit $fail
