#!/usr/bin/env bash
# Checks the Windows zip under wine as its user meets it:
#   tools/check-windows.sh ZIP LINUX_TARN
# The zip is unpacked into a scratch folder; its tarn.exe, started from
# another directory, compiles every example and every program of
# tests/programs, plain and with -O, into executables that must be byte
# for byte those of the Linux compiler; a source named with a drive letter
# and backslashes (C:\src\game.pas) gives C:\src\game.exe beside it, and a
# refused program gives the same error line. Prints "N passed, M failed".
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
linux=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
command -v wine >/dev/null || { echo "check-windows: needs wine (tools/setup-release.sh installs it)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/check-windows.XXXXXX")
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
(cd "$work" && unzip -q "$zip")
exe=$(echo "$work"/tarn-*-win64/tarn.exe)
[ -f "$exe" ] || { echo "check-windows: no tarn.exe in $zip" >&2; exit 1; }
# Wine's own start-up, once; its messages are not the compiler's.
wine "$exe" --version > "$work/version.txt" 2> /dev/null
passed=0 failed=0
check() {  # NAME: the result of the last test
  if [ "$2" = ok ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL $1: $2"; fi
}
grep -q '^TARN - Pascal x86 16-bit Compiler, Version' "$work/version.txt" && check version ok || check version "$(cat "$work/version.txt")"

# Each program is compiled in a copy of its directory (for its include
# files), once by each compiler.
mkdir -p "$work/cases"
n=0
for src in "$here"/examples/*.pas "$here"/tests/programs/*/*.pas; do
  base=${src%.pas}
  [ -f "$base.out" ] || [ -f "$here/tests/examples/$(basename "$base").out" ] || continue
  for flags in "" "-O"; do
    n=$((n + 1))
    d=$work/cases/$n
    mkdir -p "$d/linux" "$d/windows"
    cp "$(dirname "$src")"/*.pas "$(dirname "$src")"/*.inc "$d/linux/" 2>/dev/null || true
    cp "$d/linux"/* "$d/windows/"
    name=$(basename "$src")
    # shellcheck disable=SC2086
    (cd "$d/linux" && "$linux" $flags "$name" > out.txt 2>&1) || true
    # shellcheck disable=SC2086
    (cd "$d/windows" && wine "$exe" $flags "$name" > out.txt 2>/dev/null) || true
    exe_name=${name%.pas}.exe
    what="$(basename "$(dirname "$src")")/$name${flags:+ $flags}"
    if [ ! -f "$d/linux/$exe_name" ]; then check "$what" "the Linux compiler wrote no executable"
    elif [ ! -f "$d/windows/$exe_name" ]; then check "$what" "tarn.exe wrote no executable: $(tr -d '\r' < "$d/windows/out.txt")"
    elif ! cmp -s "$d/linux/$exe_name" "$d/windows/$exe_name"; then check "$what" "the executables differ"
    elif [ "$(tr -d '\r' < "$d/linux/out.txt")" != "$(tr -d '\r' < "$d/windows/out.txt")" ]; then check "$what" "the reports differ"
    else check "$what" ok; fi
  done
done

# A Windows path: drive letter and backslashes, from another directory.
mkdir -p "$WINEPREFIX/drive_c/src"
cp "$here/examples/hello.pas" "$WINEPREFIX/drive_c/src/game.pas"
(cd "$work" && wine "$exe" 'C:\src\game.pas' > "$work/game.txt" 2>/dev/null) || true
if [ -f "$WINEPREFIX/drive_c/src/game.exe" ] && grep -q '^Write game.exe: ' "$work/game.txt"; then check 'C:\src\game.pas' ok
else check 'C:\src\game.pas' "no C:\\src\\game.exe: $(cat "$work/game.txt")"; fi

# A refused program: the same one line, exit status 1, no executable.
err=$(find "$here/tests/errors" -name '*.err' | sort | head -n 1)
errsrc=${err%.err}.pas
mkdir -p "$work/refused"
cp "$errsrc" "$work/refused/"
status=0
(cd "$work/refused" && wine "$exe" "$(basename "$errsrc")" > out.txt 2>/dev/null) || status=$?
if [ "$status" = 1 ] && [ "$(tr -d '\r' < "$work/refused/out.txt")" = "$(cat "$err")" ]; then check refused ok
else check refused "status $status: $(cat "$work/refused/out.txt")"; fi

echo "wine: $passed passed, $failed failed"
((failed == 0))
