#!/usr/bin/env bash
# Installs or checks what the tests need, builds everything and runs the
# whole test suite: unit tests, refused programs, and the program table
# under the DOS runner. Pass a build directory and CMake options to test
# another configuration, e.g. tools/test.sh build-asan -DTARN_SANITIZE=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
bash tools/setup.sh
cmake -S . -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
