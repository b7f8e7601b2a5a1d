#!/usr/bin/env bash
# Code bytes of small programs that use the system unit in the ways that
# docs/system-unit.md lists ("Size and speed"), plain and with -O. The
# library is compiled with -O's code generator either way, so the two
# differ only in the programs' own statements.
#   bench/system-unit-size.sh [TARN]
set -euo pipefail
tarn=$(realpath "${1:-build/tarn}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

size() {  # options..., then the program's body on standard input
  {
    printf 'PROGRAM B;\nTYPE T = RECORD X, Y: INTEGER END;\n'
    printf 'VAR N: INTEGER; R: REAL; A, S: STRING; F: TEXT; G: FILE OF T; H, K: FILE; P: T;\n'
    printf '  BUF: ARRAY [1..512] OF CHAR;\nBEGIN\n'
    cat
    printf '\nEND.\n'
  } > b.pas
  "$tarn" "$@" b.pas | sed -n 's/.*: \([0-9]*\) bytes code.*/\1/p'
}

printf '%-64s %7s %7s\n' program plain -O
while IFS='|' read -r what body; do
  printf '%-64s %7s %7s\n' "$what" "$(echo "$body" | size)" "$(echo "$body" | size -O)"
done <<'CASES'
WRITELN of a string literal (hello world)|WRITELN('Hello, world!')
a string and an integer|N := 1; WRITELN('n = ', N)
that, and READ of an integer|READ(N); WRITELN('n = ', N)
writing a text file|ASSIGN(F, 'OUT.TXT'); REWRITE(F); WRITELN(F, 'text'); CLOSE(F)
a string and a REAL|R := 1.5; WRITELN('r = ', R)
a string and a REAL with r:0:2|R := 1.5; WRITELN('r = ', R:0:2)
a string, and READ of a REAL|READ(R); WRITELN('r = ')
WRITELN(a + b) of two strings|A := 'x'; S := 'y'; WRITELN(A + S)
writing a record to a typed file (ASSIGN, REWRITE, WRITE, CLOSE)|ASSIGN(G, 'REC.DAT'); REWRITE(G); WRITE(G, P); CLOSE(G)
a copy loop of BLOCKREAD and BLOCKWRITE|ASSIGN(H, 'A'); ASSIGN(K, 'B'); RESET(H, 1); REWRITE(K, 1); REPEAT BLOCKREAD(H, BUF, SIZEOF(BUF), N); BLOCKWRITE(K, BUF, N) UNTIL N = 0; CLOSE(H); CLOSE(K)
every routine of typed files, {$I-} and IORESULT included|{$I-} ASSIGN(G, 'R'); RESET(G); REWRITE(G); WRITE(G, P); READ(G, P); SEEK(G, FILEPOS(G) + FILESIZE(G)); IF EOF(G) THEN TRUNCATE(G); CLOSE(G); ERASE(G); RENAME(G, 'S'); ASSIGN(H, 'A'); RESET(H, 1); REWRITE(H, 1); BLOCKREAD(H, BUF, 1, N); BLOCKWRITE(H, BUF, 1, N); BLOCKREAD(H, BUF, 1); BLOCKWRITE(H, BUF, 1); SEEK(H, FILEPOS(H) + FILESIZE(H)); IF EOF(H) THEN TRUNCATE(H); CLOSE(H); ERASE(H); RENAME(H, 'B'); N := IORESULT
CASES
