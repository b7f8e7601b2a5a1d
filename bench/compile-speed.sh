#!/usr/bin/env bash
# Compile speed: an empty program against the process floor (cat of the
# system unit, a process that reads a file of its size), measured in one
# hyperfine run, then a large generated program (both passes, system unit
# included) in lines per second; with valgrind, the instructions of each
# compile too, the less noisy figure.
#   bench/compile-speed.sh [tarn [routines [options]]]   e.g. ... build/tarn 360 -O
set -euo pipefail
tarn=${1:-build/tarn}
routines=${2:-360}
flags=${3:-}
system=$(cd "$(dirname "$0")/.." && pwd)/lib/_system.pas
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
src="$work/big.pas"
{
  echo "program big;"
  echo "var total: integer; grid: array [1..10, 1..10] of integer;"
  for r in $(seq 1 "$routines"); do
    echo "function f$r(a, b: integer): integer;"
    echo "var i, s: integer;"
    echo "begin"
    echo "  s := 0;"
    echo "  for i := a to b do"
    echo "    if i mod 3 = 0 then s := s + i * 2 else s := s - 1;"
    echo "  case s mod 4 of 0: s := s + 1; 1, 2: s := s * 2 else s := 0 end;"
    echo "  while s > 1000 do s := s div 2;"
    echo "  grid[a mod 10 + 1, b mod 10 + 1] := s;"
    echo "  f$r := s"
    echo "end;"
  done
  echo "begin"
  echo "  total := 0;"
  # An eighth of the routines are called: the rest is compiled and left out.
  for r in $(seq 8 8 "$routines"); do echo "  total := total + f$r($r, $r + 10);"; done
  echo "  writeln(total)"
  echo "end."
} > "$src"
printf 'program empty;\nbegin\nend.\n' > "$work/empty.pas"
lines=$(wc -l < "$src")
tarn=$(realpath "$tarn")
cd "$work"
# shellcheck disable=SC2086
"$tarn" $flags empty.pas >/dev/null
# shellcheck disable=SC2086
"$tarn" $flags big.pas
echo "source: $lines lines"
mean() { grep -m"$2" '"mean"' "$1" | tail -1 | sed 's/.*: *\([0-9.e-]*\).*/\1/'; }
if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 20 --export-json floor.json "$tarn $flags empty.pas" "cat $system" >/dev/null
  awk -v e="$(mean floor.json 1)" -v c="$(mean floor.json 2)" \
    'BEGIN { printf "empty program %.2f ms, cat of the system unit %.2f ms: ratio %.2f\n", e * 1e3, c * 1e3, e / c }'
  hyperfine -N --warmup 2 --runs 20 --export-json times.json "$tarn $flags big.pas" >/dev/null
  big=$(mean times.json 1)
else
  # shellcheck disable=SC2086
  start=$(date +%s.%N); for _ in 1 2 3 4 5; do "$tarn" $flags big.pas >/dev/null; done
  big=$(echo "($(date +%s.%N) - $start) / 5" | bc -l)
fi
awk -v l="$lines" -v t="$big" 'BEGIN { printf "large program %.2f ms per compile: %.0f lines/s\n", t * 1e3, l / t }'
if command -v valgrind >/dev/null; then
  count() {  # instructions of one compile
    # shellcheck disable=SC2086
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$tarn" $flags "$1" 2>&1 >/dev/null |
      sed -n 's/.*refs: *\([0-9,]*\).*/\1/p' | tr -d ,
  }
  awk -v e="$(count empty.pas)" -v b="$(count big.pas)" \
    'BEGIN { printf "instructions: empty program %.2f million, large program %.2f million\n", e / 1e6, b / 1e6 }'
fi
