#!/usr/bin/env bash
# Compiles one program of the table with tarn, runs it under dosrun and
# compares its output (CR LF read as LF) and exit code with the expected ones:
#   NAME.pas   the program
#   NAME.out   expected standard output
#   NAME.in    standard input (optional)
#   NAME.exit  expected exit code (optional, default 0)
#   NAME.err   expected standard error (optional)
#   NAME.args  the program's command-line arguments, one line (optional)
#   NAME.dosrun  options for dosrun, one a line, such as --keys and its
#              text, or --screen (optional; the DOSBox table skips these)
#   NAME.shot  expectations of the screen at the end, checked by the
#              shotcheck tool ($TARN_SHOTCHECK) on dosrun's --screenshot
#   NAME.flags compiler options the program always needs (optional)
# The expectations sit beside the program, or in the directory given fourth.
# TARN_FLAGS holds compiler options for the run (for example -O). For each
# option -X of the run, NAME.X.out, .exit or .err, where present, replace
# the plain expectations (a run-time error names its line with -C).
set -u
tarn=$1; dosrun=$2; src=$3
dir=$(dirname "$src"); name=$(basename "$src" .pas)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cp "$dir"/* "$work"/ 2>/dev/null
[ $# -ge 4 ] && cp "$4/$name".* "$work"/
cd "$work" || exit 2
flags=${TARN_FLAGS:-}
[ -f "$name.flags" ] && flags="$flags $(cat "$name.flags")"
for option in $flags; do
  for ext in out exit err; do
    [ -f "$name.${option#-}.$ext" ] && cp "$name.${option#-}.$ext" "$name.$ext"
  done
done
# shellcheck disable=SC2086
if ! "$tarn" $flags "$name.pas" > compile.txt; then
  echo "compile failed:"; cat compile.txt; exit 1
fi
input=/dev/null; [ -f "$name.in" ] && input="$name.in"
options=(); [ -f "$name.dosrun" ] && mapfile -t options < "$name.dosrun"
[ -f "$name.shot" ] && options+=(--screenshot screen.png)
args=(); [ -f "$name.args" ] && read -r -a args < "$name.args"
"$dosrun" "${options[@]}" "$name.exe" "${args[@]}" < "$input" > actual.raw 2> stderr.txt
code=$?
want_code=0; [ -f "$name.exit" ] && want_code=$(tr -d ' \r\n' < "$name.exit")
tr -d '\r' < actual.raw > actual.txt
fail=0
if ! diff -u "$name.out" actual.txt; then echo "output differs"; fail=1; fi
if [ "$code" != "$want_code" ]; then
  echo "exit code $code, expected $want_code"; cat stderr.txt; fail=1
fi
if [ -f "$name.err" ] && ! diff -u "$name.err" <(tr -d '\r' < stderr.txt); then
  echo "standard error differs"; fail=1
fi
if [ -f "$name.shot" ] && ! "$TARN_SHOTCHECK" screen.png "$name.shot"; then
  echo "screen differs"; fail=1
fi
exit $fail
