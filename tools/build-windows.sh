#!/usr/bin/env bash
# Cross-builds tarn.exe for 64-bit Windows with Debian's mingw-w64 (static,
# one file) and packs it with the system unit, the library modules, the
# examples and the Windows notes into build-win64/tarn-VERSION-win64.zip:
#   tools/build-windows.sh [BUILDDIR]
# tools/setup-release.sh installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-win64}
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
  { echo "build-windows: needs mingw-w64 (tools/setup-release.sh installs it)" >&2; exit 1; }
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" --target tarn system_unit -j2
version=$(sed -n 's/^project(tarn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
x86_64-w64-mingw32-strip "$dir/tarn.exe"
stage=$dir/tarn-$version-win64
rm -rf "$stage" "$stage.zip"
mkdir -p "$stage/examples" "$stage/docs"
cp "$dir/tarn.exe" lib/*.pas "$stage/"
cp examples/*.pas "$stage/examples/"
cp docs/*.md "$stage/docs/"
# Notepad and the DOS tools read CR LF.
sed 's/$/\r/' docs/windows.md > "$stage/README.txt"
(cd "$dir" && zip -q -r -X "tarn-$version-win64.zip" "tarn-$version-win64")
echo "$dir/tarn-$version-win64.zip"
