#!/usr/bin/env bash
# Compile time over growing sources, to show that it grows in step with the
# source: N constant declarations, each using the one before, and records
# nested D levels deep. Prints the time per compile and per 1,000 lines;
# uses hyperfine when it is installed.
#   bash bench/compile-scaling.sh [build/tarn] [largest N]
set -euo pipefail
tarn=$(realpath "${1:-build/tarn}")
largest=${2:-200000}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cd "$work"

# Mean seconds of one compile of $1.
measure() {
  if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 1 --runs 5 --export-json t.json "$tarn $1" >/dev/null 2>&1
    grep -m1 '"mean"' t.json | sed 's/.*: *\([0-9.e-]*\).*/\1/'
  else
    local start; start=$(date +%s.%N)
    for _ in 1 2 3; do "$tarn" "$1" >/dev/null; done
    echo "($(date +%s.%N) - $start) / 3" | bc -l
  fi
}

report() {  # name, lines, seconds
  awk -v n="$1" -v l="$2" -v t="$3" 'BEGIN { printf "%-18s %7d lines %8.4f s  %6.2f ms per 1000 lines\n", n, l, t, t * 1e6 / l }'
}

n=$((largest / 16))
while [ "$n" -le "$largest" ]; do
  awk -v n="$n" 'BEGIN {
    print "program consts;"; print "const"; print "  c0 = 0;"
    for (i = 1; i <= n; i++) printf "  c%d = c%d + 1;\n", i, i - 1
    printf "begin writeln(c%d) end.\n", n
  }' > consts.pas
  "$tarn" consts.pas >/dev/null || { "$tarn" consts.pas; exit 1; }
  report "$n constants" "$(wc -l < consts.pas)" "$(measure consts.pas)"
  n=$((n * 2))
done

# Each level holds two of the one below, so sizes double: 15 levels make
# 32 KB, the deepest below the 64 KB a type may have.
for d in 3 6 9 12 15; do
  awk -v d="$d" 'BEGIN {
    print "program nest;"; print "type"; print "  t0 = char;"
    for (i = 1; i <= d; i++) printf "  t%d = record a, b: t%d end;\n", i, i - 1
    printf "begin writeln(sizeof(t%d)) end.\n", d
  }' > nest.pas
  "$tarn" nest.pas >/dev/null || { "$tarn" nest.pas; exit 1; }
  awk -v d="$d" -v t="$(measure nest.pas)" 'BEGIN { printf "records %3d deep   %8.4f s\n", d, t }'
done
