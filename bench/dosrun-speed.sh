#!/usr/bin/env bash
# Speed of dosrun against DOSBox on the same programs: instructions per
# second on a long loop (and on a compiled Pascal workload when a tarn is
# given), and the cost of starting one run.  Uses hyperfine.
#   bench/dosrun-speed.sh [DOSRUN [TARN]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dosrun=${1:-build/tools/dosrun/dosrun}
tarn=${2:-}
[ -z "$tarn" ] || tarn=$(cd "$(dirname "$tarn")" && pwd)/$(basename "$tarn")
dosbox_run=$here/../tools/dosbox-run
runs=${RUNS:-3}
command -v hyperfine > /dev/null || { echo "hyperfine is needed (tools/setup.sh installs it)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }

# MZ image around code given as printf escapes: no relocations, 4 KiB of
# stack after the code.
mz() {
  local out=$1 code=$2 size
  printf "$code" > "$work/code.bin"
  size=$(stat -c %s "$work/code.bin")
  local total=$((32 + size)) paras=$(((size + 15) / 16))
  {
    printf 'MZ'
    printf "$(le16 $((total % 512)))$(le16 $(((total + 511) / 512)))$(le16 0)$(le16 2)"
    printf "$(le16 256)$(le16 256)$(le16 $paras)$(le16 4096)$(le16 0)$(le16 0)$(le16 0)$(le16 28)$(le16 0)"
    printf '\x00%.0s' $(seq 1 4)
    cat "$work/code.bin"
  } > "$out"
}

iterations=${ITERATIONS:-200000000}
n=$(printf '%08x' "$iterations")
# mov ecx, N / l: dec ecx / jnz l / mov ax, 4C00h / int 21h
mz "$work/loop.exe" "\\x66\\xb9\\x${n:6:2}\\x${n:4:2}\\x${n:2:2}\\x${n:0:2}\\x66\\x49\\x75\\xfc\\xb8\\x00\\x4c\\xcd\\x21"
mz "$work/empty.exe" '\xb8\x00\x4c\xcd\x21'
programs=(loop)

if [ -n "$tarn" ]; then
  cat > "$work/work.pas" <<'EOF'
program Work;
var
  a: array [1..1000] of integer;
  i, j, s: integer;
function F(x: integer): integer;
begin
  F := (x * 7 + 3) mod 1000
end;
begin
  s := 0;
  for j := 1 to 100 do
    for i := 1 to 1000 do
    begin
      a[i] := F(i + j);
      s := (s + a[i]) mod 10007
    end;
  writeln(s)
end.
EOF
  (cd "$work" && "$tarn" work.pas > /dev/null)
  programs+=(work)
  # The benchmark programs, with -O, made to run 50 to 100 times longer so
  # that start-up does not swamp them: the count of each one's outer loop.
  declare -A longer=(
    [bubble]='s/n = 300;/n = 3000;/' [chars]='s/rep := 1 to 200 /rep := 1 to 20000 /'
    [fib]='s/fib(22)/fib(27)/' [list]='s/rep := 1 to 20 /rep := 1 to 2000 /'
    [matrix]='s/rep := 1 to 3 do/rep := 1 to 300 do/' [sieve]='s/iter := 1 to 10 /iter := 1 to 500 /')
  for src in "$here"/programs/*.pas; do
    name=$(basename "$src" .pas)
    sed "${longer[$name]:-}" "$src" > "$work/$name.pas"
    (cd "$work" && "$tarn" -O "$name.pas" > /dev/null)
    programs+=("$name")
  done
fi

mean() {  # mean seconds of the one command in a hyperfine CSV export
  tail -n 1 "$1" | cut -d, -f2
}

echo "dosrun: $dosrun"
for p in "${programs[@]}" empty; do
  count=$("$dosrun" --count --max-instructions 0 "$work/$p.exe" 2>&1 >/dev/null | sed -n 's/^instructions: //p')
  hyperfine -N -w 1 -r "$runs" --export-csv "$work/$p.dosrun.csv" \
    "$dosrun --max-instructions 0 $work/$p.exe" > /dev/null
  hyperfine -w 1 -r "$runs" --export-csv "$work/$p.dosbox.csv" \
    "$dosbox_run run $work/out-$p $work/$p.exe" > /dev/null
  t=$(mean "$work/$p.dosrun.csv")
  b=$(mean "$work/$p.dosbox.csv")
  eval "dosrun_$p=$t dosbox_$p=$b count_$p=$count"
done
printf '%-8s %14s %12s %14s %12s %14s\n' program instructions "dosrun s" "dosrun i/s" "dosbox s" "dosbox i/s"
for p in "${programs[@]}"; do
  eval "t=\$dosrun_$p b=\$dosbox_$p c=\$count_$p"
  # DOSBox's own start-up and shutdown, measured on the empty program, is
  # taken off its time for the program.
  awk -v p="$p" -v c="$c" -v t="$t" -v b="$b" -v t0="$dosrun_empty" -v b0="$dosbox_empty" 'BEGIN {
    printf "%-8s %14d %12.3f %14.3g %12.3f %14.3g\n", p, c, t, c / (t - t0), b, c / (b - b0) }'
done
awk -v t0="$dosrun_empty" -v b0="$dosbox_empty" 'BEGIN {
  printf "start-up: dosrun %.1f ms per run, DOSBox %.0f ms per session\n", t0 * 1000, b0 * 1000 }'
