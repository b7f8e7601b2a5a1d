#!/usr/bin/env bash
# Compiles one program that must be refused and checks the one line that
# tarn prints (NAME.err) and its exit status 1; no executable may appear.
set -u
tarn=$1; src=$2
dir=$(dirname "$src"); name=$(basename "$src" .pas)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cp "$dir"/* "$work"/ 2>/dev/null
cd "$work" || exit 2
"$tarn" "$name.pas" > actual.txt
code=$?
fail=0
if ! diff -u "$name.err" actual.txt; then fail=1; fi
if [ "$code" != 1 ]; then echo "exit status $code, expected 1"; fail=1; fi
if [ -e "$name.exe" ]; then echo "an executable was written"; fail=1; fi
# With --positions: the same message at a line and column of the token,
# which begins at or before the character the plain line names: in the same
# file at most one line earlier (the token ended the line before), or in an
# included file whose last token it was.
"$tarn" --positions "$name.pas" > exact.txt
plain=$(cat "$name.err")
exact=$(cat exact.txt)
re='^(.*)\(([0-9]+)\): (.*)$'
rex='^(.*)\(([0-9]+),([0-9]+)\): (.*)$'
if [[ $plain =~ $re ]]; then
  file=${BASH_REMATCH[1]}; line=${BASH_REMATCH[2]}; msg=${BASH_REMATCH[3]}
  if [[ $exact =~ $rex ]] && [ "${BASH_REMATCH[4]}" = "$msg" ] &&
     { [ "${BASH_REMATCH[1]}" != "$file" ] || [ "${BASH_REMATCH[2]}" = "$line" ] ||
       [ "${BASH_REMATCH[2]}" = $((line - 1)) ]; }; then :; else
    echo "--positions gave: $exact"; fail=1
  fi
fi
exit $fail
