#!/usr/bin/env bash
# -g writes a .dbg file and changes no byte of the executable: every program
# of the table and every example, in all four modes, compiled with and
# without -g, gives the same executable and a debug file that parses.
#   same_bytes.sh TARN SOURCE_DIR
set -u
tarn=$(realpath "$1"); root=$(realpath "$2")
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir "$work/dbg"
fail=0; count=0
for src in "$root"/tests/programs/*/*.pas "$root"/examples/*.pas; do
  name=$(basename "$src" .pas); dir=$(dirname "$src")
  [ -f "$dir/$name.out" ] || [ "$dir" = "$root/examples" ] || continue
  rm -rf "$work/src"; mkdir "$work/src"; cp "$dir"/* "$work/src"/ 2>/dev/null
  extra=""; [ -f "$dir/$name.flags" ] && extra=$(cat "$dir/$name.flags")
  m=0
  for mode in "" "-O" "-C" "-O -C"; do
    m=$((m + 1))
    # shellcheck disable=SC2086
    if ! (cd "$work/src" && "$tarn" $mode $extra "$name.pas" -o plain$m.exe > /dev/null &&
          "$tarn" $mode $extra -g "$name.pas" -o debug$m.exe > /dev/null); then
      echo "$name [$mode]: compile failed"; fail=1; continue
    fi
    cmp -s "$work/src/plain$m.exe" "$work/src/debug$m.exe" || { echo "$name [$mode]: -g changed the executable"; fail=1; }
    mv "$work/src/debug$m.dbg" "$work/dbg/$count.dbg"
    count=$((count + 1))
  done
done
[ "$count" -gt 400 ] || { echo "only $count compilations compared"; fail=1; }
python3 - "$work"/dbg/*.dbg <<'PY' || fail=1
import json, sys
for path in sys.argv[1:]:
    d = json.load(open(path))
    assert d["format"] == "tarn-debug" and d["statements"] and d["routines"], path
    addresses = [s[0] for s in d["statements"]]
    assert addresses == sorted(addresses), path + ": statements out of code order"
PY
exit $fail
