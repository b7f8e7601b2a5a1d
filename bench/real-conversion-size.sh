#!/usr/bin/env bash
# What the REAL conversions of the system unit and Strings cost in code,
# before and after they shared one digit generator: the bytes that each
# form adds to a program that writes a string and an integer, plain and
# with -O, compiled with the library of revision BEFORE and with the
# library beside TARN; then hello world, the four-module program of
# docs/library.md and the calculator test program (plain, -O, -C).
#   bench/real-conversion-size.sh [TARN [BEFORE]]
# BEFORE defaults to the last revision with the earlier conversions.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tarn=$(realpath "${1:-build/tarn}")
before=${2:-79374ee}
dosrun=$(realpath "${3:-$(dirname "$tarn")/tools/dosrun/dosrun}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The compiler reads its library beside itself: a copy of TARN with the
# library of BEFORE.
mkdir "$work/old" "$work/run"
cp "$tarn" "$work/old/tarn"
for f in $(git -C "$here" ls-tree --name-only "$before" lib/); do
  git -C "$here" show "$before:$f" > "$work/old/$(basename "$f")"
done
cd "$work/run"

code() {  # compiler, options..., source file last
  "$@" | sed -n 's/.*: \([0-9]*\) bytes code.*/\1/p'
}

# code bytes of a program whose body is $2, compiled by $1 with options $3
size() {
  printf 'PROGRAM B;\nUSES Strings;\nVAR S: STRING; N: INTEGER; R: REAL;\nBEGIN\n  N := 0; S := %s;\n  WRITELN(S, N);\n  %s\nEND.\n' \
    "'1.5'" "$2" > b.pas
  # shellcheck disable=SC2086
  code "$1" $3 b.pas
}

printf '%-44s %8s %8s %8s %8s\n' 'real items added' before after before-O after-O
while IFS='|' read -r what body; do
  row=()
  for opt in "" -O; do
    for t in "$work/old/tarn" "$tarn"; do
      row+=($(($(size "$t" "$body" "$opt") - $(size "$t" "" "$opt"))))
    done
  done
  printf '%-44s %8d %8d %8d %8d\n' "$what" "${row[0]}" "${row[1]}" "${row[2]}" "${row[3]}"
done <<'CASES'
WRITELN(r)|WRITELN(R)
WRITELN(r:12)|WRITELN(R:12)
WRITELN(r:0:2)|WRITELN(R:0:2)
RealToStr(r, 2, s)|RealToStr(R, 2, S)
ValReal(s, r, n)|ValReal(S, R, N)
READ(r)|READ(R)
WRITELN(r), r:0:2, ValReal|WRITELN(R); WRITELN(R:0:2); ValReal(S, R, N)
WRITE(r), r:w, r:w:d, RealToStr, ValReal|WRITELN(R); WRITELN(R:8); WRITELN(R:0:2); RealToStr(R, 2, S); ValReal(S, R, N)
CASES

printf '\n%-44s %8s %8s %8s %8s\n' 'whole programs (code bytes)' before after before-O after-O
program() {  # name, source file
  local row=()
  for opt in "" -O; do
    for t in "$work/old/tarn" "$tarn"; do
      row+=("$(code "$t" $opt "$2")")
    done
  done
  printf '%-44s %8s %8s %8s %8s\n' "$1" "${row[@]}"
}
cp "$here/examples/hello.pas" hello.pas
program hello.pas hello.pas
printf 'PROGRAM M;\nUSES Crt, Dos, Strings, Math;\nBEGIN\n  ClrScr;\n  WRITELN(ParamCount, Length(%s), Random(6))\nEND.\n' "'abc'" > four.pas
program 'four modules, one call each' four.pas
cp "$here/tests/programs/modules/calc.pas" calc.pas
program 'calculator (tests/programs/modules/calc)' calc.pas
for t in "$work/old/tarn" "$tarn"; do
  printf 'calculator with -C (%s): ' "$([ "$t" = "$tarn" ] && echo after || echo before)"
  "$t" -C calc.pas 2>&1 | sed "s/^Write calc.exe: //" || true
done

# Instructions of 100 conversions of the single with bits $3, by the
# compiler $1 with the options $4, less those of the program that only
# sets it: $2 is the statement.
per() {
  printf 'PROGRAM I;\nUSES Strings;\nVAR I, X, N: INTEGER; R: REAL; P: ^INTEGER; S: STRING;\nBEGIN\n  P := @R; READ(X); S := %s;\n  FOR I := 1 TO 100 DO BEGIN P^ := X; %s END\nEND.\n' "'3.1415927'" "$2" > i.pas
  # shellcheck disable=SC2086
  "$1" $4 i.pas >/dev/null
  local n
  n=$(echo "$3" | "$dosrun" --count --max-instructions 0 i.exe 2>&1 >/dev/null | sed -n 's/^instructions: //p')
  printf 'PROGRAM I;\nUSES Strings;\nVAR I, X, N: INTEGER; R: REAL; P: ^INTEGER; S: STRING;\nBEGIN\n  P := @R; READ(X); S := %s;\n  FOR I := 1 TO 100 DO BEGIN P^ := X; %s END\nEND.\n' "'3.1415927'" "" > i.pas
  # shellcheck disable=SC2086
  "$1" $4 i.pas >/dev/null
  echo $(((n - $(echo "$3" | "$dosrun" --count --max-instructions 0 i.exe 2>&1 >/dev/null | sed -n 's/^instructions: //p')) / 100))
}
printf '\n%-44s %8s %8s %8s %8s\n' 'instructions of one conversion' before after before-O after-O
while IFS='|' read -r what bits body; do
  printf '%-44s %8d %8d %8d %8d\n' "$what" "$(per "$work/old/tarn" "$body" "$bits" "")" "$(per "$tarn" "$body" "$bits" "")" \
    "$(per "$work/old/tarn" "$body" "$bits" -O)" "$(per "$tarn" "$body" "$bits" -O)"
done <<'CASES'
WRITELN(0.0)|0|WRITELN(R)
WRITELN(1.0)|1065353216|WRITELN(R)
WRITELN(0.1)|1036831949|WRITELN(R)
WRITELN(3.1415927)|1078530011|WRITELN(R)
WRITELN(3.4028235E+38)|2139095039|WRITELN(R)
WRITELN(1.0E-45)|1|WRITELN(R)
WRITELN(1.25:0:2)|1067450368|WRITELN(R:0:2)
WRITELN(3.1415927:0:2)|1078530011|WRITELN(R:0:2)
ValReal('3.1415927')|1078530011|ValReal(S, R, N)
CASES
