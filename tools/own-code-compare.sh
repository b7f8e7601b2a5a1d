#!/usr/bin/env bash
# Whether two compilers make the same code of the program's own routines
# for every program of tests/programs and examples/, whatever they make of
# the library: for a change of the library's code (its source, or the code
# generator it is compiled with) that must leave the programs' own code as
# it was. tools/own_code_compare.py compares each pair of executables.
#   tools/own-code-compare.sh REF NEW [OPTIONS...]
# REF and NEW are tarn executables with their library beside them; the
# options (-C, ...) go to both. Needs ndisasm (Debian: nasm).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 2 ]; then
  echo "usage: $0 REF NEW [OPTIONS...]" >&2
  exit 2
fi
ref=$(realpath "$1") new=$(realpath "$2")
shift 2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
count=0 failed=0
for src in "$root"/tests/programs/*/*.pas "$root"/examples/*.pas; do
  name=$(basename "$src" .pas); dir=$(dirname "$src")
  [ -f "$dir/$name.out" ] || [ "$dir" = "$root/examples" ] || continue
  rm -rf "$work/s"; mkdir "$work/s"; cp "$dir"/* "$work/s"/ 2>/dev/null
  extra=""; [ -f "$dir/$name.flags" ] && extra=$(cat "$dir/$name.flags")
  # shellcheck disable=SC2086
  if ! (cd "$work/s" && "$ref" "$@" $extra -g "$name.pas" -o a.exe >/dev/null &&
        "$new" "$@" $extra -g "$name.pas" -o b.exe >/dev/null); then
    echo "$name: not compiled by both"; failed=$((failed + 1)); continue
  fi
  count=$((count + 1))
  if ! line=$(python3 "$root/tools/own_code_compare.py" "$work/s/a.exe" "$work/s/a.dbg" "$(dirname "$ref")" \
              "$work/s/b.exe" "$work/s/b.dbg" "$(dirname "$new")"); then
    failed=$((failed + 1))
  fi
  echo "$name: $line"
done
echo "own code: $count programs compared, $failed differing"
[ "$failed" = 0 ]
