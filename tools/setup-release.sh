#!/usr/bin/env bash
# Installs (as root, through apt) or checks what the release steps need
# beyond tools/setup.sh: pandoc for the man pages, debootstrap for the
# package's install check, mingw-w64 and zip for the Windows build, wine to
# run it, npm for the editor extension, Vim and Emacs to try their error
# formats on.
set -euo pipefail
need=()
for pkg in pandoc debootstrap g++-mingw-w64-x86-64-posix zip unzip wine wine64 npm vim emacs-nox; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
# A Node.js and npm that came another way serve as well.
if command -v npm >/dev/null; then
  for i in "${!need[@]}"; do [ "${need[i]}" = npm ] && unset 'need[i]'; done
fi
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${need[*]} (run as root, or: sudo apt-get install ${need[*]})" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${need[@]}"
fi
