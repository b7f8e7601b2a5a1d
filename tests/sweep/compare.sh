#!/usr/bin/env bash
# The REAL conversion sweep at any size: N lines of gen.py's input (seed
# SEED) through realsweep.pas, compiled once with the library of revision
# BEFORE and once with the library beside TARN, run under dosrun; the two
# outputs must be the same bytes.  About a million instructions a line.
#   tests/sweep/compare.sh [N [SEED [BEFORE [TARN [DOSRUN]]]]]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
n=${1:-2000}
seed=${2:-1}
before=${3:-79374ee}
tarn=$(realpath "${4:-build/tarn}")
dosrun=$(realpath "${5:-$(dirname "$tarn")/tools/dosrun/dosrun}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/old"
cp "$tarn" "$work/old/tarn"
for f in $(git -C "$here" ls-tree --name-only "$before" lib/); do
  git -C "$here" show "$before:$f" > "$work/old/$(basename "$f")"
done
cd "$work"
python3 "$here/tests/sweep/gen.py" "$n" "$seed" > sweep.in
cp "$here/tests/sweep/realsweep.pas" .
for t in old new; do
  compiler=$tarn
  [ "$t" = old ] && compiler=$work/old/tarn
  "$compiler" realsweep.pas > /dev/null
  "$dosrun" --max-instructions 0 --max-seconds 100000 realsweep.exe < sweep.in > "$t.out"
done
if cmp -s old.out new.out; then
  echo "$n lines, seed $seed: the same $(wc -c < new.out) bytes"
else
  echo "$n lines, seed $seed: the outputs differ"
  diff old.out new.out | head -20
  exit 1
fi
