#!/usr/bin/env bash
# The benchmark programs of bench/programs: instructions executed under
# `dosrun --count`, plain and with -O, and those of Free Pascal's
# i8086-msdos compiler at -O2 on the copies in bench/fpc, when TARN_PEER_FPC
# names the script that compiles with it; then the code sizes of the plain
# and -O programs and of the examples.
#   TARN_PEER_FPC=.../fpc8086.sh bench/run.sh [build-directory]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
tarn=$build/tarn dosrun=$build/tools/dosrun/dosrun
fpc=${TARN_PEER_FPC:+$(realpath "$TARN_PEER_FPC")}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cd "$work"

count() { "$dosrun" --count --max-instructions 0 "$1" 2>&1 >/dev/null | sed -n 's/^instructions: //p'; }
codesize() { "$tarn" "$@" | sed -n 's/.*: \([0-9]*\) bytes code.*/\1/p'; }

printf '%-8s %12s %12s %12s %7s %7s\n' program plain -O fpc-O2 O/plain O/fpc
logs=0 logf=0 n=0 nf=0 worst=0
for src in "$here"/programs/*.pas; do
  name=$(basename "$src" .pas)
  cp "$src" .
  "$tarn" "$name.pas" >/dev/null && plain=$(count "$name.exe")
  "$tarn" -O "$name.pas" >/dev/null && opt=$(count "$name.exe")
  out=$("$dosrun" "$name.exe" | tr -d '\r')
  peer=- ratio=-
  if [ -n "$fpc" ] && [ -f "$here/fpc/$name.pas" ]; then
    mkdir -p fpc && cp "$here/fpc/$name.pas" fpc/
    if (cd fpc && bash "$fpc" "$name.pas" >/dev/null 2>&1); then
      peer=$(count "fpc/$name.exe")
      [ "$("$dosrun" "fpc/$name.exe" | tr -d '\r')" = "$out" ] || echo "$name: Free Pascal's output differs" >&2
      ratio=$(awk -v a="$opt" -v b="$peer" 'BEGIN { printf "%.2f", a / b }')
      logf=$(awk -v s="$logf" -v r="$ratio" 'BEGIN { print s + log(r) }'); nf=$((nf + 1))
      worst=$(awk -v w="$worst" -v r="$ratio" 'BEGIN { print (r > w ? r : w) }')
    fi
  fi
  rp=$(awk -v a="$opt" -v b="$plain" 'BEGIN { printf "%.2f", a / b }')
  logs=$(awk -v s="$logs" -v r="$rp" 'BEGIN { print s + log(r) }'); n=$((n + 1))
  printf '%-8s %12s %12s %12s %7s %7s\n' "$name" "$plain" "$opt" "$peer" "$rp" "$ratio"
done
awk -v s="$logs" -v n="$n" 'BEGIN { printf "geometric mean -O/plain: %.2f\n", exp(s / n) }'
[ "$nf" -gt 0 ] && awk -v s="$logf" -v n="$nf" -v w="$worst" \
  'BEGIN { printf "geometric mean -O/fpc-O2: %.2f, largest %.2f\n", exp(s / n), w }'

echo
printf '%-16s %8s %8s %6s\n' "code bytes" plain -O ratio
for src in "$here"/programs/*.pas "$here"/../examples/*.pas; do
  name=$(basename "$src" .pas)
  label=$name; [ "$(dirname "$src")" = "$here/programs" ] || label="examples/$name"
  cp "$src" .
  p=$(codesize "$name.pas") o=$(codesize -O "$name.pas")
  printf '%-16s %8s %8s %6s\n' "$label" "$p" "$o" "$(awk -v a="$o" -v b="$p" 'BEGIN { printf "%.2f", a / b }')"
done
