#!/usr/bin/env bash
# Fuzzes the compile path with libFuzzer: mutated Pascal sources, seeded with
# the programs of the tests and examples, under AddressSanitizer and
# UndefinedBehaviorSanitizer.
#   tools/fuzz-compile.sh [SECONDS] [BUILD_DIR] [libFuzzer options...]
# SECONDS defaults to 60. The corpus grows in BUILD_DIR/compile-corpus from
# run to run; crashes, leaks and slow inputs land in BUILD_DIR/compile-findings,
# and the exit status is non-zero when there is one. A finding reproduces
# with: BUILD_DIR/tests/fuzz/tarn_compile_fuzz FILE
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=${2:-build-fuzz}
shift 2 || shift $#
bash tools/setup.sh
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_FUZZ=ON >/dev/null
cmake --build "$dir" -j"$(nproc)" --target tarn_compile_fuzz
corpus="$dir/compile-corpus"
findings="$dir/compile-findings"
mkdir -p "$corpus" "$findings"
# Seeds: every program of the tests and examples, and the library itself.
find tests/programs tests/errors examples lib -name '*.pas' -size -64k -exec cp -n {} "$corpus"/ \; 2>/dev/null || true
log="$dir/compile-fuzz.log"
"$dir/tests/fuzz/tarn_compile_fuzz" "$corpus" -dict=tests/fuzz/pascal.dict \
  -max_total_time="$seconds" -timeout=10 -max_len=16384 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$@" > "$log" 2>&1 || true
# The last progress line, the final statistics and any report.
grep -E '^#[0-9]+' "$log" | tail -1
grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY|.*Test unit written)' "$log" || true
found=$(find "$findings" -type f | wc -l)
echo "findings: $found (in $findings)"
[ "$found" -eq 0 ]
