#!/usr/bin/env bash
# The include graph between the compiler's folders, lowest layer first, and
# a check that every include runs downward (or stays in its folder):
#   paths, source, scanner, symbols, codegen, parser, output, driver.
# Prints each folder with the folders it includes and the number of
# includes; exit status 1, with the offending lines, when a folder includes
# one above it.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(paths source scanner symbols codegen parser output driver)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
bad=0
for from in "${layers[@]}"; do
  declare -A count=()
  while IFS= read -r line; do
    file=${line%%:*}
    to=${line#*\#include \"}; to=${to%%/*}
    [ "$to" = "$from" ] && continue
    if [ -z "${rank[$to]+x}" ]; then continue; fi
    count[$to]=$(( ${count[$to]:-0} + 1 ))
    if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
      echo "UPWARD: $line"
      bad=1
    fi
  done < <(grep -H '^#include "' "$from"/*.cpp "$from"/*.h 2>/dev/null || true)
  edges=""
  for to in "${layers[@]}"; do
    [ -n "${count[$to]:-}" ] && edges="$edges $to(${count[$to]})"
  done
  printf '%-8s ->%s\n' "$from" "${edges:- (nothing)}"
  unset count
done
exit $bad
