#!/usr/bin/env bash
# What -C costs: code size and instructions executed (dosrun --count) of
# the examples and the larger test programs, compiled without and with the
# run-time checks.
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
  "$dosrun" --count "$name.exe" < "$input" > /dev/null 2> count.txt || true
  echo "$code $(sed -n 's/^instructions: //p' count.txt)"
  cd "$here"
}

printf '%-14s %9s %9s %6s %12s %12s %6s\n' program code code-C size instr instr-C time
for src in "$here"/examples/*.pas "$here"/tests/programs/lang/algorithms.pas; do
  read -r c0 i0 <<< "$(measure "$src" "")"
  read -r c1 i1 <<< "$(measure "$src" -C)"
  printf '%-14s %9d %9d %5d%% %12d %12d %5d%%\n' "$(basename "$src" .pas)" "$c0" "$c1" \
    $(((c1 - c0) * 100 / c0)) "$i0" "$i1" $(((i1 - i0) * 100 / i0))
done
