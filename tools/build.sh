#!/usr/bin/env bash
# Installs or checks what the build needs, builds the compiler and the DOS
# runner, and compiles and runs the hello example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
./build/tarn examples/hello.pas
if [ -x build/tools/dosrun/dosrun ]; then
  ./build/tools/dosrun/dosrun examples/hello.exe
fi
# The tutorial calls both by name.
here=$(pwd)
echo
echo "To call tarn and dosrun by name, add this line to your shell (or ~/.profile):"
echo "  export PATH=\"$here/build:$here/build/tools/dosrun:\$PATH\""
echo "or install them: cmake --install build --prefix ~/.local"
