#!/usr/bin/env bash
# Compile speed of a large generated program (both passes, system unit
# included), in lines per second; uses hyperfine when it is installed.
#   bench/compile-speed.sh [tarn [routines [options]]]   e.g. ... build/tarn 200 -O
set -euo pipefail
tarn=${1:-build/tarn}
routines=${2:-200}
flags=${3:-}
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
  # A quarter of the routines are called: the rest is compiled and left out.
  for r in $(seq 4 4 "$routines"); do echo "  total := total + f$r($r, $r + 10);"; done
  echo "  writeln(total)"
  echo "end."
} > "$src"
lines=$(wc -l < "$src")
echo "source: $lines lines"
tarn=$(realpath "$tarn")
cd "$work"
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 2 --runs 20 --export-json times.json "$tarn $flags big.pas" >/dev/null
  mean=$(grep -m1 '"mean"' times.json | sed 's/.*: *\([0-9.e-]*\).*/\1/')
else
  # shellcheck disable=SC2086
  start=$(date +%s.%N); for _ in 1 2 3 4 5; do "$tarn" $flags big.pas >/dev/null; done
  mean=$(echo "($(date +%s.%N) - $start) / 5" | bc -l)
fi
# shellcheck disable=SC2086
"$tarn" $flags big.pas
awk -v l="$lines" -v t="$mean" 'BEGIN { printf "mean %.4f s per compile: %.0f lines/s\n", t, l / t }'
