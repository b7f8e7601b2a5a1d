#!/usr/bin/env bash
# Compares what two compilers make of the same programs, in all four modes
# (plain, -O, -C, -O -C): every program of tests/programs, tests/errors,
# examples/, bench/programs and a batch of tests/diff's generated programs.
#   tools/byte-identity.sh [--diff-count N] REF NEW
# REF and NEW are each a tarn executable (with the library beside it, as in
# a build directory) or a git revision of this repository, which is built
# into a scratch directory first. A program both compile must give the same
# executable and the same report; a program both refuse, the same error
# line. A program only NEW compiles is a new construct and is counted, not
# failed; one only REF compiles is a failure. A refused program of
# tests/errors that REF's revision does not have (a test of a new construct's
# wrong uses) is counted with the new constructs, whatever REF says of it.
#   tools/byte-identity.sh --ci [BUILD]
# compares BUILD/tarn (default build/tarn) with the revision named in
# tools/byte-identity.base: a change that is meant to alter code bytes (a
# mended fault, a changed library) moves that revision forward in the same
# merge.
# Exit status 0 when nothing differs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
diff_count=60
if [ "${1:-}" = "--diff-count" ]; then diff_count=$2; shift 2; fi
if [ "${1:-}" = "--ci" ]; then
  build=${2:-build}
  set -- "$(tr -d ' \n' < "$root/tools/byte-identity.base")" "$build/tarn"
fi
if [ $# -ne 2 ]; then
  echo "usage: $0 [--diff-count N] REF NEW   (each a tarn executable or a git revision)" >&2
  echo "       $0 --ci [BUILD]" >&2
  exit 2
fi
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT

# A compiler from a path or from a revision; prints the executable's path.
compiler() {
  local what=$1 tag=$2
  if [ -x "$what" ] && [ -f "$what" ]; then
    realpath "$what"
    return
  fi
  if ! git -C "$root" rev-parse --verify -q "$what^{commit}" >/dev/null; then
    echo "$0: $what is neither a tarn executable nor a revision" >&2
    return 1
  fi
  mkdir -p "$work/$tag/src"
  git -C "$root" archive "$what" | tar -x -C "$work/$tag/src"
  echo "building $what" >&2
  cmake -S "$work/$tag/src" -B "$work/$tag/build" >/dev/null
  cmake --build "$work/$tag/build" -j2 --target tarn system_unit >/dev/null
  echo "$work/$tag/build/tarn"
}
ref=$(compiler "$1" ref)
new=$(compiler "$2" new)
# The reference's own tests, when it is a revision.
ref_tree=""
[ -d "$work/ref/src" ] && ref_tree=$work/ref/src

# tests/diff's generator writes its programs; any build of it will do, the
# current tree's when there is one, else a fresh one.
progdiff=""
for p in "$(dirname "$new")/tests/diff/tarn_progdiff" "$root/build/tests/diff/tarn_progdiff"; do
  if [ -x "$p" ] && "$p" --write "$work/diff" --count 1 >/dev/null 2>&1; then progdiff=$p; break; fi
done
if [ -z "$progdiff" ]; then
  mkdir -p "$work/gen"
  c++ -std=c++20 -O1 -o "$work/gen/progdiff" "$root/tests/diff/progdiff.cpp"
  progdiff=$work/gen/progdiff
fi
rm -rf "$work/diff"
"$progdiff" --write "$work/diff" --count "$diff_count" --seed 1

programs=()
while IFS= read -r f; do programs+=("$f"); done < <(
  cd "$root"
  for f in tests/programs/*/*.pas tests/errors/*/*.pas examples/*.pas bench/programs/*.pas; do
    # Included files are no programs: a program has its expected output or error.
    d=${f%.pas}
    if [ -f "$d.out" ] || [ -f "$d.err" ] || [[ $f != tests/* ]]; then echo "$root/$f"; fi
  done
  ls "$work"/diff/*.pas)

# Compiles $3 with compiler $1 and flags $4 into directory $2: out.exe and log.
compile() {
  local tarn=$1 out=$2 src=$3 flags=$4
  local dir name extra=""
  dir=$(dirname "$src"); name=$(basename "$src")
  [ -f "${src%.pas}.flags" ] && extra=$(cat "${src%.pas}.flags")
  rm -f "$out/out.exe"
  # shellcheck disable=SC2086
  (cd "$dir" && "$tarn" $flags $extra -o "$out/out.exe" "$name") > "$out/log" 2>&1 && echo 0 || echo 1
}

mkdir -p "$work/r" "$work/n"
same=0 added=0 failed=0
for src in "${programs[@]}"; do
  for flags in "" "-O" "-C" "-O -C"; do
    rr=$(compile "$ref" "$work/r" "$src" "$flags")
    nr=$(compile "$new" "$work/n" "$src" "$flags")
    what="${src#"$root"/} ${flags:-plain}"
    rel=${src#"$root"/}
    if [ "$rr" = 1 ] && [ "$nr" = 0 ]; then
      added=$((added + 1))
    elif ! cmp -s "$work/r/log" "$work/n/log" && [ "$rr" = 1 ] && [ -n "$ref_tree" ] &&
         [[ $rel == tests/errors/* ]] && [ ! -f "$ref_tree/${rel%.pas}.err" ]; then
      added=$((added + 1))
    elif [ "$rr" != "$nr" ]; then
      echo "DIFFERS $what: refused by the candidate only: $(head -1 "$work/n/log")"
      failed=$((failed + 1))
    elif ! cmp -s "$work/r/log" "$work/n/log"; then
      echo "DIFFERS $what: messages"; { diff "$work/r/log" "$work/n/log" || true; } | head -4
      failed=$((failed + 1))
    elif [ "$rr" = 0 ] && ! cmp -s "$work/r/out.exe" "$work/n/out.exe"; then
      echo "DIFFERS $what: executable ($(cmp "$work/r/out.exe" "$work/n/out.exe" || true))"
      failed=$((failed + 1))
    else
      same=$((same + 1))
    fi
  done
done
echo "byte identity: ${#programs[@]} programs in 4 modes: $same identical, $added compiled by the candidate only, $failed differing"
[ "$failed" = 0 ]
