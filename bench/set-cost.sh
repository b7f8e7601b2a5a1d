#!/usr/bin/env bash
# What a set IN test costs: the code bytes and the instructions executed
# (dosrun --count) by one IF ... THEN INC(n) whose condition is an IN test,
# against a loop without the statement, plain and with -O; the same test
# written with relations is there to compare, and the union of a set with
# a one-element constructor.
#   bench/set-cost.sh [TARN [DOSRUN]]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tarn=$(realpath "${1:-build/tarn}")
dosrun=$(realpath "${2:-build/tools/dosrun/dosrun}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rounds=10000

# code bytes and instructions of the loop with STATEMENT in its body
measure() {
  local flags=$1 statement=$2 code
  cat > "$work/b.pas" <<PAS
PROGRAM B;
VAR s: SET OF CHAR; c: CHAR; i, n: INTEGER;
BEGIN
  s := ['a'..'z', '_'];
  n := 0;
  FOR i := 1 TO $rounds DO BEGIN
    c := CHR(i AND 127);
    $statement
  END;
  WRITELN(n)
END.
PAS
  cd "$work"
  # shellcheck disable=SC2086
  code=$("$tarn" $flags b.pas | sed -n 's/.*: \([0-9]*\) bytes code.*/\1/p')
  "$dosrun" --count b.exe > /dev/null 2> count.txt
  echo "$code $(sed -n 's/^instructions: //p' count.txt)"
  cd "$here"
}

printf '%-52s %-6s %6s %11s\n' statement mode bytes instr/round
for flags in "" -O; do
  read -r c0 i0 <<< "$(measure "$flags" "")"
  for statement in "IF c IN s THEN INC(n)" "IF c IN ['a'..'z', '_'] THEN INC(n)" \
      "IF (c >= 'a') AND (c <= 'z') OR (c = '_') THEN INC(n)" "s := s + [c]"; do
    read -r c1 i1 <<< "$(measure "$flags" "$statement")"
    printf '%-52s %-6s %6d %11s\n' "$statement" "${flags:-plain}" $((c1 - c0)) \
      "$(awk -v d=$((i1 - i0)) -v r=$rounds 'BEGIN { printf "%.1f", d / r }')"
  done
done
