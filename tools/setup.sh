#!/usr/bin/env bash
# Installs (as root, through apt) or checks what building and testing need.
set -euo pipefail
need=()
for pkg in cmake g++ make libgtest-dev libunicorn-dev libpng-dev dosbox xvfb xdotool hyperfine clang libclang-rt-dev nlohmann-json3-dev lcov nasm; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${need[*]} (run as root, or: sudo apt-get install ${need[*]})" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${need[@]}"
fi
