#!/usr/bin/env bash
# How large a program fits: the most routines of 10 to 30 statements each,
# all of them called, one in four or one in sixteen, whose code fits the segment, plain,
# with -O and with -Ol; and the most routines and types the tables take (empty routines and
# subranges, none called), alone and with all five modules. Pass a second
# compiler to compare, e.g. one built from main.
#   bash bench/large-programs.sh [build/tarn [other/tarn]]
set -euo pipefail
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT

# gen STEP N: N functions of 10 to 30 statements; the body calls every
# STEP-th.
gen() {
  awk -v step="$1" -v n="$2" 'BEGIN {
    print "program big;"
    print "var total: integer; grid: array [1..10] of integer;"
    for (k = 1; k <= n; k++) {
      printf "function f%d(a: integer): integer;\n", k
      print "var i, s: integer;"
      print "begin"
      print "  s := a;"
      m = 10 + (k * 7) % 21
      for (j = 2; j < m; j++) {
        c = (k + j) % 5
        if (c == 0) printf "  s := s + %d;\n", j
        else if (c == 1) printf "  if s > %d then s := s - %d else s := s * 2;\n", j * 10, j
        else if (c == 2) printf "  for i := 1 to %d do s := s + i;\n", j
        else if (c == 3) printf "  grid[s mod 10 + 1] := s;\n"
        else printf "  while s > 10000 do s := s div 3;\n"
      }
      printf "  f%d := s\n", k
      print "end;"
    }
    print "begin"
    print "  total := 0;"
    for (k = step; k <= n; k += step) printf "  total := total + f%d(%d) mod 7;\n", k, k
    print "  writeln(total)"
    print "end."
  }'
}

# table KIND N USES: N empty routines or N subrange types, with USES.
table() {
  awk -v kind="$1" -v n="$2" -v uses="$3" 'BEGIN {
    print "program t;"
    if (uses != "") print "uses " uses ";"
    if (kind == "types") { print "type"; for (k = 1; k <= n; k++) printf "  t%d = 1..2;\n", k }
    else for (k = 1; k <= n; k++) printf "procedure p%d; begin end;\n", k
    print "begin end."
  }'
}

# largest TARN FLAGS MAKER...: the largest N for which the source made by
# MAKER... N compiles (N is found by halving from 1..8192).
largest() {
  local tarn=$1 flags=$2; shift 2
  local lo=0 hi=8192 mid
  while [ $((hi - lo)) -gt 1 ]; do
    mid=$(((lo + hi) / 2))
    "$@" "$mid" > "$work/p.pas" 2>/dev/null || true
    # shellcheck disable=SC2086
    if (cd "$work" && "$tarn" $flags p.pas > /dev/null 2>&1); then lo=$mid; else hi=$mid; fi
  done
  echo "$lo"
}

maketable() { table "$1" "$3" "$2"; }

for tarn in "${1:-build/tarn}" ${2:+"$2"}; do
  tarn=$(realpath "$tarn")
  echo "== $tarn"
  for flags in "" "-O" "-Ol"; do
    if [ "$flags" = "-Ol" ] && ! (cd "$work" && echo "program e; begin end." > e.pas && "$tarn" -Ol e.pas > /dev/null 2>&1); then
      continue
    fi
    for step in 1 4 16; do
      n=$(largest "$tarn" "$flags" gen "$step")
      gen "$step" "$n" > "$work/p.pas"
      # shellcheck disable=SC2086
      report=$(cd "$work" && "$tarn" $flags p.pas)
      printf "%-4s %5d routines of 10-30 statements, 1 in %d called, %6d lines: %s\n" "${flags:-plain}" "$n" \
        "$step" "$(wc -l < "$work/p.pas")" "${report#*: }"
    done
  done
  for uses in "" "crt, dos, strings, math, vga"; do
    r=$(largest "$tarn" "" maketable routines "$uses")
    t=$(largest "$tarn" "" maketable types "$uses")
    printf "tables %-30s %5d routines %5d types of the program's own\n" "${uses:-(no modules)}" "$r" "$t"
  done
done
