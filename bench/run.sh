#!/usr/bin/env bash
# The benchmark programs of bench/programs: instructions executed under
# `dosrun --count`, plain, with -O and with -O2, and those of Free Pascal's
# i8086-msdos compiler at -O2 on the copies in bench/fpc, when TARN_PEER_FPC
# names the script that compiles with it (TARN_PEER_FPC_FLAGS adds its
# options, such as -Cp80386); then the code sizes of the plain, -O and -O2
# programs and of the examples.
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

printf '%-8s %11s %11s %11s %11s %7s %7s %7s\n' program plain -O -O2 fpc-O2 O/plain O/fpc O2/fpc
logs=0 logf=0 log2=0 n=0 nf=0 worst=0 worst2=0
for src in "$here"/programs/*.pas; do
  name=$(basename "$src" .pas)
  cp "$src" .
  "$tarn" "$name.pas" >/dev/null && plain=$(count "$name.exe")
  "$tarn" -O2 "$name.pas" >/dev/null && opt2=$(count "$name.exe")
  "$tarn" -O "$name.pas" >/dev/null && opt=$(count "$name.exe")
  out=$("$dosrun" "$name.exe" | tr -d '\r')
  peer=- ratio=- ratio2=-
  if [ -n "$fpc" ] && [ -f "$here/fpc/$name.pas" ]; then
    mkdir -p fpc && cp "$here/fpc/$name.pas" fpc/
    # shellcheck disable=SC2086
    if (cd fpc && bash "$fpc" ${TARN_PEER_FPC_FLAGS:-} "$name.pas" >/dev/null 2>&1); then
      peer=$(count "fpc/$name.exe")
      [ "$("$dosrun" "fpc/$name.exe" | tr -d '\r')" = "$out" ] || echo "$name: Free Pascal's output differs" >&2
      ratio=$(awk -v a="$opt" -v b="$peer" 'BEGIN { printf "%.2f", a / b }')
      ratio2=$(awk -v a="$opt2" -v b="$peer" 'BEGIN { printf "%.2f", a / b }')
      logf=$(awk -v s="$logf" -v r="$ratio" 'BEGIN { print s + log(r) }'); nf=$((nf + 1))
      log2=$(awk -v s="$log2" -v r="$ratio2" 'BEGIN { print s + log(r) }')
      worst=$(awk -v w="$worst" -v r="$ratio" 'BEGIN { print (r > w ? r : w) }')
      worst2=$(awk -v w="$worst2" -v r="$ratio2" 'BEGIN { print (r > w ? r : w) }')
    fi
  fi
  rp=$(awk -v a="$opt" -v b="$plain" 'BEGIN { printf "%.2f", a / b }')
  logs=$(awk -v s="$logs" -v r="$rp" 'BEGIN { print s + log(r) }'); n=$((n + 1))
  printf '%-8s %11s %11s %11s %11s %7s %7s %7s\n' "$name" "$plain" "$opt" "$opt2" "$peer" "$rp" "$ratio" "$ratio2"
done
awk -v s="$logs" -v n="$n" 'BEGIN { printf "geometric mean -O/plain: %.2f\n", exp(s / n) }'
[ "$nf" -gt 0 ] && awk -v s="$logf" -v t="$log2" -v n="$nf" -v w="$worst" -v w2="$worst2" \
  'BEGIN { printf "geometric mean -O/fpc-O2: %.2f, largest %.2f; -O2/fpc-O2: %.2f, largest %.2f\n", exp(s / n), w, exp(t / n), w2 }'

echo
printf '%-16s %8s %8s %8s %6s %6s\n' "code bytes" plain -O -O2 O/plain O2/O
for src in "$here"/programs/*.pas "$here"/../examples/*.pas; do
  name=$(basename "$src" .pas)
  label=$name; [ "$(dirname "$src")" = "$here/programs" ] || label="examples/$name"
  cp "$src" .
  p=$(codesize "$name.pas") o=$(codesize -O "$name.pas") o2=$(codesize -O2 "$name.pas")
  printf '%-16s %8s %8s %8s %6s %6s\n' "$label" "$p" "$o" "$o2" "$(awk -v a="$o" -v b="$p" 'BEGIN { printf "%.2f", a / b }')" \
    "$(awk -v a="$o2" -v b="$o" 'BEGIN { printf "%.2f", a / b }')"
done
