#!/usr/bin/env bash
# What -C costs: code size and instructions executed (dosrun --count) of
# the examples and a larger test program, compiled without and with the
# run-time checks, and with -O without and with them.
#   bench/checks-cost.sh [TARN [DOSRUN]]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tarn=$(realpath "${1:-build/tarn}")
dosrun=$(realpath "${2:-build/tools/dosrun/dosrun}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# code bytes and instructions of one compile and run
measure() {
  local src=$1 flags=$2 name code input=/dev/null
  name=$(basename "$src" .pas)
  rm -rf "$work/run" && mkdir "$work/run" && cp "$(dirname "$src")"/* "$work/run"/ 2>/dev/null || true
  cd "$work/run"
  # shellcheck disable=SC2086
  code=$("$tarn" $flags "$name.pas" | sed -n 's/.*: \([0-9]*\) bytes code.*/\1/p')
  [ -f "$name.in" ] && input=$name.in
  # A program that does not end by itself (a demo waiting for a key)
  # counts no instructions.
  if "$dosrun" --count "$name.exe" < "$input" > /dev/null 2> count.txt; then
    echo "$code $(sed -n 's/^instructions: //p' count.txt)"
  else
    echo "$code 0"
  fi
  cd "$here"
}

printf '%-12s %-6s %8s %8s %6s %12s %12s %6s\n' program mode code code-C size instr instr-C time
for src in "$here"/examples/*.pas "$here"/tests/programs/lang/algorithms.pas; do
  for base in "" -O; do
    read -r c0 i0 <<< "$(measure "$src" "$base")"
    read -r c1 i1 <<< "$(measure "$src" "$base -C")"
    ((i0 > 0)) || continue
    printf '%-12s %-6s %8d %8d %5d%% %12d %12d %5d%%\n' "$(basename "$src" .pas)" "${base:-plain}" \
      "$c0" "$c1" $(((c1 - c0) * 100 / c0)) "$i0" "$i1" $(((i1 - i0) * 100 / i0))
  done
done
