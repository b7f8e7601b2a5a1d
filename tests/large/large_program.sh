#!/usr/bin/env bash
# A generated program of 3,000 routines and 1,000 types: it must compile
# plain and with -O, run with the output the generator computes, and leave
# out every routine the program body cannot reach, so that its executable
# is byte for byte that of the same program written with the reachable
# routines only. With -Ol and -O2 the routines hold string and real
# literals too, and those of the routines left out must take no data space
# either.
#   tests/large/large_program.sh TARN DOSRUN [USES-LIST]
set -u
tarn=$1; dosrun=$2; uses=${3:-}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2

# gen ROUTINES TYPES ONLY-REACHABLE LITERALS: the program on stdout, its expected
# output in expected.txt. Routine K is reachable when K is a multiple of 100
# (the body calls it) or 3 less than a multiple of 200 (such a routine calls
# it); every other routine calls the one before it, and nothing calls it.
gen() {
  awk -v n="$1" -v types="$2" -v only="$3" -v literals="$4" -v uses="$uses" '
    function reach(k) { return k % 100 == 0 || (k + 3) % 200 == 0 }
    function f(k, x,   v0, v1) {
      v0 = x + k
      if (k % 200 == 0) v0 += f(k - 3, x % 100)
      v1 = v0 % 7
      if (v1 > 3) v1 -= k % 5; else v1 += 1
      return v0 * 2 + v1
    }
    BEGIN {
      print "program large;"
      if (uses != "") print "uses " uses ";"
      print "type"
      for (j = 1; j <= types; j++)
        if (j % 2) printf "  t%d = array [0..%d] of integer;\n", j, j % 5 + 1
        else printf "  t%d = record a, b: integer; c: t%d end;\n", j, j - 1
      print "var total: integer;"
      for (k = 1; k <= n; k++) {
        if (only && !reach(k)) continue
        printf "function f%d(x: integer): integer;\n", k
        printf "var v: t%d;\n", 2 * (k % int(types / 2)) + 1
        print "begin"
        printf "  v[0] := x + %d;\n", k
        if (k % 200 == 0) printf "  v[0] := v[0] + f%d(x mod 100);\n", k - 3
        else if (!reach(k) && k > 1) printf "  v[0] := v[0] + f%d(x);\n", k - 1
        print "  v[1] := v[0] mod 7;"
        # Never true: the literals only take their place in the data.
        if (literals) {
          printf "  if x < 0 then writeln(\047f%d: below zero\047);\n", k
          printf "  if x * 0.5 > %d.75 + 1e9 then v[1] := 0;\n", k
        }
        printf "  if v[1] > 3 then v[1] := v[1] - %d else v[1] := v[1] + 1;\n", k % 5
        printf "  f%d := v[0] * 2 + v[1]\n", k
        print "end;"
      }
      print "begin"
      print "  total := 0;"
      # The program block shares a real constant with the routines.
      if (literals) print "  if total * 0.5 < -1.0 then writeln(\047below zero\047);"
      total = 0
      for (k = 100; k <= n; k += 100) {
        printf "  total := (total + f%d(%d)) mod 10007;\n", k, k
        total = (total + f(k, k)) % 10007
        if (k % 1000 == 0) { printf "  writeln(%d, \047 \047, total);\n", k; printf "%d %d\n", k, total > "expected.txt" }
      }
      print "  writeln(total)"
      printf "%d\n", total > "expected.txt"
      print "end."
    }'
}

fail=0
for flags in "" "-O" "-Ol" "-O2"; do
  mode=${flags:-plain}
  literals=0; [ "$flags" = "-Ol" ] || [ "$flags" = "-O2" ] && literals=1
  gen 3000 1000 1 $literals > reach.pas
  gen 3000 1000 0 $literals > all.pas
  # shellcheck disable=SC2086
  if ! "$tarn" $flags all.pas > compile.txt; then
    echo "$mode: compile failed:"; cat compile.txt; exit 1
  fi
  # shellcheck disable=SC2086
  "$tarn" $flags -o reach.exe reach.pas > /dev/null || { echo "$mode: reachable part refused"; exit 1; }
  if ! cmp all.exe reach.exe; then
    echo "$mode: the unreachable routines left something in the executable"; fail=1
  fi
  "$dosrun" all.exe < /dev/null | tr -d '\r' > actual.txt
  if ! diff -u expected.txt actual.txt; then echo "$mode: output differs"; fail=1; fi
done
exit $fail
