#!/usr/bin/env bash
# Follows a tutorial as its reader would:
#   run_tutorial.sh TUTORIAL.md BINDIR...
# Every indented code block that begins with "PROGRAM Name;" is saved as
# name.pas in an empty directory; every indented block whose lines begin
# with "$ " is a shell session, whose commands run there one after another
# with the BINDIRs first on PATH (so "tarn" and "dosrun" are the ones under
# test). The lines after a command are its expected standard output; "..."
# in them stands for any text. Every program must be compiled by some
# session. Prints one PASS/FAIL line per command and "N passed, M failed".
set -u
doc=$1; shift
[ $# -ge 1 ] || { echo "usage: run_tutorial.sh TUTORIAL.md BINDIR..." >&2; exit 2; }
bins=
for d in "$@"; do bins="${bins:+$bins:}$(cd "$d" && pwd)"; done
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/sessions"

# Split the document: programs into run/, sessions into sessions/N.
awk -v run="$work/run" -v ses="$work/sessions" '
  function flush() { if (kind == "") return; close(out); kind = "" }
  /^    / || (kind != "" && /^$/) {
    line = substr($0, 5)
    if (kind == "") {
      if (line ~ /^PROGRAM [A-Za-z_][A-Za-z0-9_]*;/) {
        name = tolower(line); sub(/^program /, "", name); sub(/;.*/, "", name)
        kind = "program"; out = run "/" name ".pas"
      } else if (line ~ /^\$ /) {
        kind = "session"; out = ses "/" (++n)
      } else { kind = "other"; out = "/dev/null" }
    }
    # Blank lines count only inside a block, not after its end.
    if (line == "") { blank++; next }
    for (; blank > 0; blank--) print "" > out
    print line > out
    next
  }
  { blank = 0; flush() }' "$doc"

passed=0 failed=0
report() {
  if [ "$1" = PASS ]; then passed=$((passed + 1)); echo "PASS $2"
  else failed=$((failed + 1)); echo "FAIL $2"; printf '%s\n' "$3"; fi
}

# Whether ACTUAL (a file) matches the expected lines in EXPECT (a file),
# line by line, "..." matching any text.
matches() {
  local a e i n
  mapfile -t a < <(tr -d '\r' < "$1")
  mapfile -t e < "$2"
  # Trailing empty lines are the gap before the next paragraph.
  while [ ${#e[@]} -gt 0 ] && [ -z "${e[-1]}" ]; do unset 'e[-1]'; done
  while [ ${#a[@]} -gt 0 ] && [ -z "${a[-1]}" ]; do unset 'a[-1]'; done
  n=${#e[@]}
  [ ${#a[@]} -eq "$n" ] || return 1
  for ((i = 0; i < n; i++)); do
    local pat=${e[i]//\\/\\\\}
    pat=${pat//\*/\\*}; pat=${pat//\?/\\?}; pat=${pat//\[/\\[}
    pat=${pat//.../*}
    # shellcheck disable=SC2053
    [[ ${a[i]} == $pat ]] || return 1
  done
}

compiled=" "
expect=$work/expect
# Runs CMD in the programs' directory and compares its output with the
# expected lines gathered for it.
run_one() {
  (cd "$work/run" && PATH="$bins:$PATH" bash -c "$cmd" > "$work/actual" 2> "$work/stderr" < /dev/null)
  local why
  if matches "$work/actual" "$expect"; then report PASS "$cmd"
  else
    why=$(diff -u "$expect" "$work/actual"; sed 's/^/stderr: /' "$work/stderr")
    report FAIL "$cmd" "$why"
  fi
  for w in $cmd; do
    [[ $w == *.pas ]] && compiled+="$w "
  done
}
for s in $(cd "$work/sessions" && ls | sort -n); do
  cmd=
  : > "$work/expect"
  while IFS= read -r line; do
    if [[ $line == '$ '* ]]; then
      [ -n "$cmd" ] && run_one
      cmd=${line#\$ }
      : > "$work/expect"
    else
      printf '%s\n' "$line" >> "$work/expect"
    fi
  done < <(cat "$work/sessions/$s"; echo '$ ')
done

for p in $(cd "$work/run" && ls ./*.pas 2>/dev/null); do
  p=${p#./}
  [[ $compiled == *" $p "* ]] || report FAIL "program $p" "no session compiles $p"
done
echo "$passed passed, $failed failed"
((failed == 0 && passed > 0))
