#!/usr/bin/env bash
# What string expressions cost: the code bytes of one join (s := a + b) or
# comparison (IF a < b) where it stands, the bytes of the system unit's
# routine that the first one brings in, and the instructions (dosrun
# --count) of one execution, plain and with -O. The strings are 'Hello, '
# and 'world' (7 and 5 characters).
#   bench/string-cost.sh [TARN [DOSRUN]]
set -euo pipefail
tarn=$(realpath "${1:-build/tarn}")
dosrun=$(realpath "${2:-build/tools/dosrun/dosrun}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# A program that runs statement $2 $1 times in a loop; prints its code
# bytes and the instructions it executes. Options follow.
program() {
  local n=$1 stmt=$2
  shift 2
  printf 'PROGRAM B;\nVAR s, a, b: STRING; i, k: INTEGER;\nBEGIN\n  a := %s; b := %s; k := 0;\n  FOR i := 1 TO %d DO BEGIN %s END;\n  HALT(k AND 1)\nEND.\n' \
    "'Hello, '" "'world'" "$n" "$stmt" > b.pas
  local code
  code=$("$tarn" "$@" b.pas | sed -n 's/.*: \([0-9]*\) bytes code.*/\1/p')
  "$dosrun" --count b.exe > /dev/null 2> count.txt || true
  echo "$code $(sed -n 's/^instructions: //p' count.txt)"
}

printf '%-22s %-6s %10s %12s %14s\n' operation mode 'site bytes' 'routine bytes' 'instructions'
while IFS='|' read -r what one; do
  two=$(for _ in $(seq 17); do printf '%s; ' "$one"; done)
  for mode in "" -O; do
    read -r c0 i0 <<< "$(program 1000 "k := k + 1" $mode)"
    read -r c1 i1 <<< "$(program 1000 "$one; k := k + 1" $mode)"
    read -r c2 _ <<< "$(program 1000 "${two}k := k + 1" $mode)"
    # 17 copies against one: the code is padded to 16 bytes.
    site=$(((c2 - c1) / 16))
    printf '%-22s %-6s %10d %12d %14d\n' "$what" "${mode:-plain}" "$site" $((c1 - c0 - site)) $(((i1 - i0) / 1000))
  done
done <<'CASES'
s := a + b|s := a + b
s := a + b + a|s := a + b + a
IF a < b (compare)|IF a < b THEN k := k + 1
CASES
