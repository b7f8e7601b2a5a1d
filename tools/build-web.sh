#!/usr/bin/env bash
# Builds the playground page in web/: the compiler as WebAssembly (Debian's
# emscripten, the library's sources embedded), the page's script bundled
# from npm packages, DOSBox's WebAssembly copied beside it. Installs what it
# needs: Debian packages as root, npm packages into web/node_modules.
#   bash tools/build-web.sh            install and build; web/ is then the site
#   bash tools/build-web.sh --setup    install only
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
need=()
for pkg in emscripten chromium; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${need[*]} (run as root, or: sudo apt-get install ${need[*]})" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # Another install may hold the lock for a while.
  apt-get -o DPkg::Lock::Timeout=600 update -q
  apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${need[@]}"
fi
# npm's record of what it installed is older than the lock file when the
# lock file has changed since.
if [ ! web/node_modules/.package-lock.json -nt web/package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi
[ "${1:-}" = --setup ] && exit 0

# Debian's emscripten runs its JavaScript tools with the acorn of Debian's
# node packages, which a Node.js from elsewhere does not search by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
obj=$root/build-web
mkdir -p "$obj" web/assets
# nlohmann's JSON header (for -g's file) through a folder of its own, so
# that emscripten's sysroot is not mixed with the host's /usr/include.
json=$(dirname "$(dpkg -L nlohmann-json3-dev 2>/dev/null | grep '/nlohmann/json.hpp$' | head -n 1)")
[ -d "$json" ] || { echo "build-web.sh: nlohmann-json3-dev is needed (tools/setup.sh installs it)" >&2; exit 1; }
mkdir -p "$obj/json-include"
ln -sfn "$json" "$obj/json-include/nlohmann"
flags=(-std=c++20 -O2 -fexceptions -Wall -Wextra -include "$root/web/compat/bit_cast.h" -I"$root" -isystem "$obj/json-include")
# The compiler's sources are those of the native build's core library, as
# CMakeLists.txt names them, and the module's own entry point.
mapfile -t patterns < <(sed -n '/file(GLOB TARN_CORE_SOURCES/,/)/p' CMakeLists.txt | tr -s ' \n()' '\n' | grep '\.cpp$')
[ ${#patterns[@]} -gt 0 ] || { echo "build-web.sh: no TARN_CORE_SOURCES in CMakeLists.txt" >&2; exit 1; }
sources=()
for p in "${patterns[@]}"; do sources+=($p); done   # each pattern expands to its files
sources+=(web/tarn_entry.cpp)
# Everything is compiled each time, two at once: a few seconds.
pids=()
for s in "${sources[@]}"; do
  em++ "${flags[@]}" -c "$s" -o "$obj/$(echo "${s%.cpp}" | tr / _).o" &
  pids+=($!)
  if [ ${#pids[@]} -ge 2 ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
for p in "${pids[@]}"; do wait "$p"; done
objects=()
for s in "${sources[@]}"; do objects+=("$obj/$(echo "${s%.cpp}" | tr / _).o"); done
em++ -O2 -fexceptions "${objects[@]}" -o web/assets/tarn.js \
  -sMODULARIZE=1 -sEXPORT_NAME=createTarn -sENVIRONMENT=web,node \
  -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=16MB -sINITIAL_MEMORY=64MB \
  -sEXPORTED_FUNCTIONS=_tarn_compile,_tarn_compile_options,_main -sEXPORTED_RUNTIME_METHODS=FS,ccall \
  --embed-file "$root/lib@/lib"
node web/build.mjs
