#!/usr/bin/env bash
# What the library modules' routines cost in code: the bytes that one call
# of each adds to an empty program that uses its module, as docs/library.md
# lists them; extra compiler options (-O, -C) come after the paths.
#   bench/library-cost.sh [TARN [OPTIONS...]]
set -euo pipefail
tarn=$(realpath "${1:-build/tarn}")
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# code bytes of a program that uses module $1 and whose body is $2; the
# compiler options follow
size() {
  local module=$1 body=$2 extra=
  shift 2
  [ "$module" = Dos ] && extra=' SR: SearchRec;'
  printf 'PROGRAM B;\nUSES %s;\nVAR S, T: STRING; N, M: INTEGER; R: REAL; C: CHAR; B: BOOLEAN;%s\nBEGIN\n  %s\nEND.\n' \
    "$module" "$extra" "$body" > b.pas
  "$tarn" "$@" b.pas | sed -n 's/.*: \([0-9]*\) bytes code.*/\1/p'
}

printf '%-8s %-32s %8s\n' module call bytes
while IFS='|' read -r module call; do
  base=$(size "$module" "" "$@")
  printf '%-8s %-32s %8d\n' "$module" "$call" $(($(size "$module" "$call" "$@") - base))
done <<'CASES'
Strings|N := Length(S)
Strings|StrCat(S, T)
Strings|Copy(S, 1, 2, T)
Strings|N := Pos(T, S)
Strings|Insert(T, S, 1)
Strings|Delete(S, 1, 2)
Strings|C := UpCase(C)
Strings|StrUpper(S)
Strings|N := StrComp(S, T)
Strings|Trim(S)
Strings|IntToStr(N, S)
Strings|Val(S, N, M)
Strings|RealToStr(R, 2, S)
Strings|ValReal(S, R, N)
Math|N := Random(10)
Math|R := RandomReal
Math|Randomize
Math|SetRandSeed(N)
Math|N := Min(N, M)
Math|R := Tan(R)
Math|R := Power(R, R)
Dos|N := ParamCount
Dos|ParamStr(1, S)
Dos|GetTime(N, M, N, M)
Dos|GetDate(N, M, N, M)
Dos|GetEnv(S, T)
Dos|B := FileExists(S)
Dos|B := DirectoryExists(S)
Dos|B := DeleteFile(S)
Dos|B := RenameFile(S, T)
Dos|B := MkDir(S)
Dos|B := GetDir(S)
Dos|N := FindFirst(S, AnyFile, SR)
Dos|N := FindNext(SR)
Dos|N := DosVersion
Dos|N := DiskFree(0)
Dos|N := Exec(S, T)
Crt|ClrScr
Crt|ClrEol
Crt|GotoXY(1, 1)
Crt|N := WhereX
Crt|Window(1, 1, 80, 25)
Crt|TextColor(Red)
Crt|TextBackground(Blue)
Crt|NormVideo
Crt|HighVideo
Crt|N := TextAttr
Crt|SetTextAttr(7)
Crt|B := KeyPressed
Crt|C := ReadKey
Crt|Delay(10)
Crt|Sound(440)
Crt|NoSound
Crt|CursorOff
Crt|WRITE(S)
Crt|WRITE(N)
Crt|WRITE(R)
CASES

# A program that uses all four and calls one routine of each.
printf 'PROGRAM B;\nUSES Crt, Dos, Strings, Math;\nBEGIN\n  ClrScr;\n  WRITELN(ParamCount, Length(%sabc%s), Random(10))\nEND.\n' "'" "'" > b.pas
echo "all four, one call each: $("$tarn" "$@" b.pas | sed 's/^Write b.exe: //')"
