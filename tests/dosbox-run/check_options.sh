#!/usr/bin/env bash
# tools/dosbox-run's options for real programs, in one DOSBox session:
#   check_options.sh TARN SHOTCHECK
# (screen.pas hides the cursor, whose blinking would come and go in the
# screenshots.)
# --data: a file and a directory beside the program, read by it; --keys:
# characters, a named key and Esc reach ReadKey, a {Shot} among them
# gives N.1.png; --console: a Crt program's text stays on the screen (its
# screenshot shows more than the background) while its exit code is still
# reported, where without --console the screenshot holds the background
# alone. Skipped (exit 0 with a notice) when DOSBox, Xvfb or xdotool are
# missing.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tarn=$1; shotcheck=$2
for tool in dosbox Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cp "$here"/*.pas "$work"/
cd "$work" || exit 2
for p in readdata keys screen; do "$tarn" "$p.pas" > /dev/null || { echo "FAIL: $p.pas does not compile"; exit 1; }; done
passed=0 failed=0
check() {  # NAME CONDITION-STATUS DETAIL
  if [ "$2" = 0 ]; then passed=$((passed + 1)); echo "PASS $1"
  else failed=$((failed + 1)); echo "FAIL $1: $3"; fi
}

bash "$root/tools/dosbox-run" --screenshots run plain --data "$here/data/NOTES.TXT" --data "$here/data/LEVELS" readdata.exe \
  --keys 'ab{Up}{Shot}{Esc}' keys.exe screen.exe > plain.txt 2>&1
bash "$root/tools/dosbox-run" --screenshots --console run console screen.exe > console.txt 2>&1

printf 'file: first line\ndir: level one\n' > want
tr -d '\r' < plain/1.out > got 2>/dev/null
cmp -s want got; check "--data: a file and a directory beside the program" $? "$(cat plain.txt got)"
[ "$(cat plain/1.exit 2>/dev/null)" = 0 ]; check "--data: exit code 0" $? "$(cat plain/1.exit 2>/dev/null)"

printf 'key 97\nkey 98\nextended 72\nkey 27\n' > want
tr -d '\r' < plain/2.out > got 2>/dev/null
cmp -s want got; check "--keys: characters, {Up} and {Esc} reach ReadKey" $? "$(cat got)"
[ "$(cat plain/2.exit 2>/dev/null)" = 4 ]; check "--keys: exit code 4" $? "$(cat plain/2.exit 2>/dev/null)"
[ -f plain/2.1.png ] && "$shotcheck" plain/2.1.png > /dev/null; check "--keys: {Shot} gives 2.1.png" $? "$(ls plain)"

# 640x400 text screen, all blue (0000aa) but for the yellow text.
printf 'size 640 400\npixel 0 0 0000aa\ncount 0000aa 256000\n' > background.shot
"$shotcheck" plain/3.png background.shot > /dev/null
check "without --console: Crt's text goes to the file, the screen keeps only the background" $? "$("$shotcheck" plain/3.png background.shot)"
grep -q 'On the screen' plain/3.out; check "without --console: the text is in 3.out" $? "$(cat plain/3.out)"
printf 'size 640 400\npixel 0 0 0000aa\n' > blue.shot
"$shotcheck" console/1.png blue.shot > /dev/null && ! "$shotcheck" console/1.png background.shot > /dev/null
check "--console: the text stays on the screen for the screenshot" $? "$(cat console.txt; "$shotcheck" console/1.png background.shot)"
[ "$(cat console/1.exit 2>/dev/null)" = 5 ]; check "--console: exit code 5 still reported" $? "$(cat console/1.exit 2>/dev/null)"

echo "$passed passed, $failed failed"
((failed == 0))
