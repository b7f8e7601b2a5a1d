#!/usr/bin/env bash
# The editors' error matchers on real output:
#   check_matchers.sh TARN DOSRUN [--all]
# Every refused program of tests/errors is compiled in each mode below, and
# every program of tests/programs/checks whose .err is a run-time error
# with a position is compiled with -C and run under dosrun; each line they
# print (the compiler's error, the program's standard error) goes through
# the VS Code problem matcher (editors/vscode/package.json), the Vim
# errorformat (editors/vim/compiler/tarn.vim) and the Emacs entry
# (editors/emacs/tarn-compile.el). Each must match every line, and what it
# takes apart must put the line together again (file, line, column where
# the mode gives one, message, run-time error code); the file must be one
# that the compile read, its line one of that file and the column one of
# that line. A matcher whose editor is not installed is skipped, unless
# --all is given. Prints "N passed, M failed".
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
tarn=$(abs "$1"); dosrun=$(abs "$2"); all=${3:-}

# Compiler options of each run. A mode whose options include --positions
# expects file(line,column): message.
modes=("" "--positions")

work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
log=$work/log.txt meta=$work/meta.txt
: > "$log"; : > "$meta"
k=0
# One case: its directory, the line it printed, what the line must carry.
record() {  # DIR COLUMNS LINE
  printf '%s\n' "$3" >> "$log"
  printf '%s\t%s\n' "$1" "$2" >> "$meta"
}

for mode in "${modes[@]}"; do
  columns=0
  [[ " $mode " == *" --positions "* ]] && columns=1
  for err in "$here"/tests/errors/*/*.err; do
    src=${err%.err}.pas
    [ -f "$src" ] || continue
    k=$((k + 1)); d=$work/cases/$k
    mkdir -p "$d"; cp "$(dirname "$src")"/* "$d"/ 2>/dev/null
    # shellcheck disable=SC2086
    out=$(cd "$d" && "$tarn" $mode "$(basename "$src")")
    [ -n "$out" ] || { echo "FAIL $src: no output"; exit 1; }
    record "$d" "$columns" "$(printf '%s\n' "$out" | head -n 1)"
  done
done
for err in "$here"/tests/programs/checks/*.err; do
  grep -q '^Runtime error [0-9]* at ' "$err" || continue
  src=${err%.err}.pas
  k=$((k + 1)); d=$work/cases/$k
  mkdir -p "$d"; cp "$(dirname "$src")"/* "$d"/ 2>/dev/null
  name=$(basename "$src" .pas)
  input=/dev/null
  [ -f "$d/$name.in" ] && input=$d/$name.in
  # shellcheck disable=SC2046
  (cd "$d" && "$tarn" -C $(cat "$name.flags" 2>/dev/null) "$name.pas" > /dev/null) ||
    { echo "FAIL $src: does not compile with -C"; exit 1; }
  # Its exit status is the run-time error's number.
  # shellcheck disable=SC2046
  (cd "$d" && "$dosrun" $(cat "$name.dosrun" 2>/dev/null) "$name.exe" < "$input" > /dev/null 2> stderr.txt)
  while IFS= read -r line; do record "$d" 0 "${line%$'\r'}"; done < "$d/stderr.txt"
done
total=$(wc -l < "$log")
((total > 0)) || { echo "FAIL: no error lines to match"; exit 1; }
echo "$total lines: $(grep -c '^Runtime error' "$log") run-time errors, the rest the compiler's"

# Each tool writes one line per matched line: file, line, column, code and
# message, apart by the unit separator (1Fh), empty where it found none.
tools=()
parse_vscode() {
  node -e '
    const fs = require("fs");
    const m = require(process.argv[1]).contributes.problemMatchers[0].pattern;
    const r = new RegExp(m.regexp);
    for (const line of fs.readFileSync(process.argv[2], "latin1").split("\n").slice(0, -1)) {
      const g = r.exec(line);
      console.log(g ? [m.file, m.line, m.column, m.code, m.message].map((i) => g[i] ?? "").join("\x1f") : "NOMATCH");
    }' "$here/editors/vscode/package.json" "$log"
}
parse_vim() {
  # Unmatched lines are dropped by the format's last entry: every entry left
  # must be valid, one for each line.
  vim -Nu NONE -i NONE -es --cmd "set rtp^=$here/editors/vim" -c 'compiler tarn' -c "cgetfile $log" \
    -c "call writefile(map(getqflist(), {_, e -> e.valid ? bufname(e.bufnr) . \"\x1f\" . e.lnum . \"\x1f\" . (e.col ? e.col : '') . \"\x1f\" . (e.nr > 0 ? e.nr : '') . \"\x1f\" . e.text : 'NOMATCH'}), '$work/vim.out')" \
    -c 'qa!' < /dev/null > /dev/null 2>&1
  cat "$work/vim.out"
}
parse_emacs() {
  emacs --batch -Q -l "$here/editors/emacs/tarn-compile.el" --eval '
    (let* ((e (cdr (assq (quote tarn) compilation-error-regexp-alist-alist)))
           (re (nth 0 e)) (fg (nth 1 e)) (lg (nth 2 e)) (cg (nth 3 e)))
      (with-temp-buffer
        (insert-file-contents (car command-line-args-left))
        (dolist (line (split-string (buffer-string) "\n" t))
          (princ (if (string-match re line)
                     (mapconcat (lambda (x) (or x ""))
                                (list (match-string fg line) (match-string lg line) (match-string cg line)
                                      (match-string 1 line) (substring line (match-end 0)))
                                "\x1f")
                   "NOMATCH"))
          (terpri))))' "$log" 2>/dev/null
}
for tool in vscode vim emacs; do
  case $tool in vscode) need=node ;; *) need=$tool ;; esac
  if command -v "$need" > /dev/null; then tools+=("$tool")
  elif [ "$all" = --all ]; then echo "FAIL $tool: $need is not installed"; exit 1
  else echo "SKIP $tool: $need is not installed"; fi
done

passed=0 failed=0
for tool in "${tools[@]}"; do
  "parse_$tool" > "$work/$tool.txt"
  bad=0
  mapfile -t lines < "$log"
  mapfile -t metas < "$meta"
  mapfile -t got < "$work/$tool.txt"
  if [ ${#got[@]} -ne "$total" ]; then
    echo "FAIL $tool: ${#got[@]} matches for $total lines"; failed=$((failed + 1)); continue
  fi
  for ((i = 0; i < total; i++)); do
    line=${lines[i]} dir=${metas[i]%%$'\t'*} columns=${metas[i]#*$'\t'}
    IFS=$'\x1f' read -r file lnum col code msg <<< "${got[i]}"
    why=
    if [ "${got[i]}" = NOMATCH ]; then why="no match"
    else
      pos=$lnum${col:+,$col}
      rebuilt="$file($pos): $msg"
      [ -n "$code" ] && rebuilt="Runtime error $code at $rebuilt"
      if [ "$rebuilt" != "$line" ]; then why="taken apart as [$file] [$lnum] [$col] [$code] [$msg]"
      elif [ ! -f "$dir/$file" ]; then why="no such file: $file"
      elif ((lnum < 0 || lnum > $(wc -l < "$dir/$file") + 1)); then why="no line $lnum in $file"
      elif ((columns)) && [ -z "$col" ] && [ -z "$code" ]; then why="no column"
      elif [ -n "$col" ] && ((col < 1 || col > $(sed -n "${lnum}p" "$dir/$file" | wc -c) + 1)); then
        why="no column $col on line $lnum of $file"
      fi
    fi
    if [ -n "$why" ]; then
      echo "FAIL $tool: $line: $why"; bad=1
    fi
  done
  if ((bad)); then failed=$((failed + 1)); else echo "PASS $tool: all $total lines"; passed=$((passed + 1)); fi
done
echo "$passed passed, $failed failed"
((failed == 0 && passed > 0))
