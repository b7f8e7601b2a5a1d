#!/usr/bin/env bash
# What the Vga module's routines cost: instructions executed (dosrun
# --count) for one call of each, less a program that only sets the mode,
# and the code size of small programs that use a few of them.
#   bench/vga-cost.sh [TARN [DOSRUN]]
# TARN_FLAGS holds compiler options (for example -O).
set -euo pipefail
tarn=$(realpath "${1:-build/tarn}")
dosrun=$(realpath "${2:-build/tools/dosrun/dosrun}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# instructions and code bytes of a program whose body is $1
run() {
  printf 'PROGRAM B;\nUSES Vga;\nVAR Buf: VgaBuffer; I: INTEGER;\nBEGIN\n  InitVga; NewBuffer(Buf);\n  %s\nEND.\n' "$1" > b.pas
  local code
  # shellcheck disable=SC2086
  code=$("$tarn" ${TARN_FLAGS:-} b.pas | sed -n 's/.*: \([0-9]*\) bytes code.*/\1/p')
  "$dosrun" --count b.exe > /dev/null 2> count.txt
  echo "$(sed -n 's/^instructions: //p' count.txt) $code"
}

read -r base _ <<< "$(run "")"
printf '%-40s %12s %10s\n' operation instructions per-unit
while IFS='|' read -r what body units unit; do
  read -r n _ <<< "$(run "$body")"
  printf '%-40s %12d %10s\n' "$what" $((n - base)) "$(awk -v n=$((n - base)) -v u="$units" 'BEGIN { printf "%.2f", n / u }')/$unit"
done <<'CASES'
ClearScreen|ClearScreen(1)|64000|byte
Bar, whole screen|Bar(0, 0, 319, 199, 1)|64000|byte
Bar 100 x 100|Bar(10, 10, 109, 109, 1)|10000|byte
ShowBuffer|ShowBuffer(Buf)|64000|byte
PutPixel, 1000 calls with the loop|FOR I := 0 TO 999 DO PutPixel(I AND 255, 7, 1)|1000|call
GetPixel, 1000 calls with the loop|FOR I := 0 TO 999 DO IF GetPixel(I AND 255, 5) = 7 THEN HALT(1)|1000|call
Line of 300 pixels|Line(0, 0, 299, 150, 1)|300|pixel
Line, far ends|Line(-2000000000, -3, 2000000000, 199, 1)|320|pixel
Circle of radius 90|Circle(160, 100, 90, 1)|504|pixel
OutTextXY, 10 characters|OutTextXY(0, 0, 'ABCDEFGHIJ', 1)|10|char
SetPalette, 256 registers|FOR I := 0 TO 255 DO SetPalette(I, I, I, I)|256|register
CASES

printf '\n%-40s %10s\n' program 'code bytes'
for body in "PutPixel(1, 1, 1); CloseVga" "Line(0, 0, 9, 9, 1); CloseVga" \
            "OutTextXY(0, 0, 'A', 1); CloseVga"; do
  printf 'PROGRAM S;\nUSES Vga;\nBEGIN\n  InitVga; %s\nEND.\n' "$body" > s.pas
  # shellcheck disable=SC2086
  printf '%-40s %10s\n' "InitVga; $body" "$("$tarn" ${TARN_FLAGS:-} s.pas | sed -n 's/.*: \([0-9]*\) bytes code.*/\1/p')"
done
