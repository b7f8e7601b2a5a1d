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
exit $fail
