#!/usr/bin/env bash
# Runs tests/programs/heap/heap_trace.pas, every pointer and MEMAVAIL
# printed, with the library of this tree and with that of another revision
# (default: the one in tools/byte-identity.base), for several seeds, with
# the memory of each run squeezed or not, in the modes plain, -O, -O2 and
# -C; the outputs must be the same line for line.  A change inside the
# heap keeps where it puts things: this is the check of that.
#   tools/heap-compare.sh [--seeds N] [REV] [BUILD]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seeds=8
if [ "${1:-}" = "--seeds" ]; then seeds=$2; shift 2; fi
rev=${1:-$(tr -d ' \n' < "$root/tools/byte-identity.base")}
build=$(realpath "${2:-$root/build}")
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir -p "$work/old" "$work/new"
# The same compiler beside each library.
for side in old new; do cp "$build/tarn" "$work/$side/"; done
cp "$build"/*.pas "$work/new/"
for f in $(git -C "$root" ls-tree --name-only "$rev" lib/ | grep '\.pas$'); do
  git -C "$root" show "$rev:$f" > "$work/old/$(basename "$f")"
done
dosrun=$build/tools/dosrun/dosrun
src=$root/tests/programs/heap/heap_trace.pas
fail=0 runs=0
for seed in $(seq 1 "$seeds"); do
  # Odd seeds take more steps and larger blocks, so that arenas fill up
  # and new ones come; every fourth runs until DOS has no more (error 203).
  steps=4000 big=5000
  if [ $((seed % 2)) = 1 ]; then steps=12000 big=30000; fi
  if [ $((seed % 4)) = 3 ]; then big=65000; fi
  sed -e "s/^  Seed0 = .*/  Seed0 = $seed;/" -e "s/^  Verbose = .*/  Verbose = true;/" \
      -e "s/^  Steps = .*/  Steps = $steps;/" -e "s/rnd(5000)/rnd($big)/" "$src" > "$work/trace.pas"
  for mode in "" -O -O2 -C; do
    for side in old new; do
      "$work/$side/tarn" $mode -o "$work/$side.exe" "$work/trace.pas" >/dev/null
      code=0
      (cd "$work" && "$dosrun" --max-instructions 0 "$side.exe" > "$side.out" 2>&1) || code=$?
      echo "exit $code" >> "$work/$side.out"
    done
    runs=$((runs + 1))
    if ! cmp -s "$work/old.out" "$work/new.out"; then
      echo "seed $seed ${mode:-plain}: the outputs differ"
      diff "$work/old.out" "$work/new.out" | head -5
      fail=1
    fi
  done
done
echo "$runs runs compared with $rev, $(wc -l < "$work/new.out") lines in the last"
exit $fail
