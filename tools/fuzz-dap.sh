#!/usr/bin/env bash
# Fuzzes the Debug Adapter Protocol reader of dosrun --debug with libFuzzer,
# under AddressSanitizer and UndefinedBehaviorSanitizer, seeded with framed
# requests:
#   tools/fuzz-dap.sh [SECONDS] [BUILD_DIR]
# SECONDS defaults to 30; BUILD_DIR (default build-fuzz) is shared with
# tools/fuzz-compile.sh. Findings land in BUILD_DIR/dap-findings; the exit
# status is non-zero when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
dir=${2:-build-fuzz}
bash tools/setup.sh
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_FUZZ=ON >/dev/null
cmake --build "$dir" -j"$(nproc)" --target dosrun_dap_fuzz
corpus="$dir/dap-corpus"
findings="$dir/dap-findings"
mkdir -p "$corpus" "$findings"
frame() { printf '\001Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
frame '{"seq":1,"type":"request","command":"initialize","arguments":{}}' > "$corpus/initialize"
frame '{"seq":2,"type":"request","command":"setBreakpoints","arguments":{"source":{"path":"a.pas"},"breakpoints":[{"line":3}]}}' > "$corpus/breakpoints"
printf '\007Content-Length: 10\r\nContent-Type: x\r\n\r\n{"seq":1}' > "$corpus/two-headers"
log="$dir/dap-fuzz.log"
"$dir/tests/fuzz/dosrun_dap_fuzz" "$corpus" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix="$findings/" > "$log" 2>&1 || true
grep -E '^#[0-9]+' "$log" | tail -1
grep -E '^(stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY|.*Test unit written)' "$log" || true
found=$(find "$findings" -type f | wc -l)
[ "$found" -eq 0 ] || { echo "fuzz-dap: $found finding(s) in $findings" >&2; exit 1; }
