#!/usr/bin/env bash
# dosrun --profile and --coverage on count.pas, whose counts are known:
# ADD runs 10 times, 30 instructions a call (4 of them its prologue, on the
# line of its BEGIN); the program's 632 instructions all fall in the code
# segment, so they match --count, and the lines' add up to them. Two runs give the same files, and lcov
# reads the tracefile. Then --break and --print on session.pas, and the
# stops at a failed check and at a run-time error of the library.
#   profile_test.sh TARN DOSRUN TESTDIR
set -u
tarn=$(realpath "$1"); dosrun=$(realpath "$2"); dir=$(realpath "$3")
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cp "$dir"/count.pas "$dir"/session.pas "$dir"/session.inc "$dir"/unassigned.pas "$dir"/kinds.pas "$work"/
cd "$work" || exit 2
fail=0
"$tarn" -g count.pas > /dev/null || { echo "compile failed"; exit 1; }
"$dosrun" --count --profile p1.txt --coverage c1.info count.exe 2> count.txt
[ $? = 55 ] || { echo "exit code differs"; fail=1; }
"$dosrun" --profile p2.txt --coverage c2.info count.exe
cmp -s p1.txt p2.txt && cmp -s c1.info c2.info || { echo "two runs differ"; fail=1; }
cat > want.txt <<'TXT'
instructions	632
routine	1	332	632	PROGRAM	count.pas:10
routine	10	300	300	ADD	count.pas:5
line	0	40	40	count.pas:5
line	10	260	260	count.pas:6
line	1	15	15	count.pas:10
line	1	290	590	count.pas:11
line	1	18	18	count.pas:12
line	1	9	9	count.pas:13
TXT
grep -v '^#' p1.txt | grep -v '_system.pas' > got.txt
diff -u want.txt got.txt || { echo "profile differs"; fail=1; }
grep -qx 'instructions: 632' count.txt || { echo "--count disagrees with the profile"; cat count.txt; fail=1; }
awk -F'\t' '$1 == "line" { s += $3 } END { exit s != 632 }' p1.txt || { echo "line counts do not add up"; fail=1; }
cat > want.info <<TXT
TN:
SF:$work/count.pas
FN:5,ADD
FN:10,PROGRAM
FNDA:10,ADD
FNDA:1,PROGRAM
FNF:2
FNH:2
DA:6,10
DA:10,1
DA:11,1
DA:12,1
DA:13,1
LF:5
LH:5
end_of_record
TXT
diff -u want.info c1.info || { echo "coverage differs"; fail=1; }
if ! lcov --summary c1.info > lcov.txt 2>&1 || ! grep -q 'lines.*100.0% (5 of 5 lines)' lcov.txt || ! grep -q 'functions.*100.0% (2 of 2 functions)' lcov.txt; then
  echo "lcov does not read the tracefile:"; cat lcov.txt; fail=1
fi

"$tarn" -g -C session.pas > /dev/null || { echo "compile failed"; exit 1; }
"$dosrun" --break session.pas:31 --print n --print 'a[n]' --break session.inc:15 --print 'p^' \
  session.exe fail > out.txt 2> err.txt
[ $? = 201 ] || { echo "exit code differs"; fail=1; }
cat > want.err <<'TXT'
dosrun: break at session.pas(32) in FACT
  n = 5
  a[n] = 25
dosrun: break at session.pas(32) in FACT
  n = 4
  a[n] = 16
dosrun: break at session.pas(32) in FACT
  n = 3
  a[n] = 9
dosrun: break at session.pas(32) in FACT
  n = 2
  a[n] = 4
dosrun: break at session.inc(15) in SUMLIST
  p^ = (VALUE: 10; NEXT: 
TXT
head -14 err.txt > got.err
sed -i '$ s/NEXT: .*/NEXT: /' got.err
diff -u want.err got.err || { echo "--break output differs"; fail=1; }
grep -q '^dosrun: stopped: Runtime error 201 at session.pas(54): Range check error$' err.txt ||
  { echo "no stop at the failed check"; fail=1; }
"$dosrun" --break 'session.pas:31 if n = 3' --print n --break 'session.inc:16 IF p^.value > 25' --print s \
  session.exe > /dev/null 2> cond.txt
printf '%s\n' 'dosrun: break at session.pas(32) in FACT' '  n = 3' 'dosrun: break at session.inc(16) in SUMLIST' \
  '  s = 30' > want.cond
diff -u want.cond cond.txt || { echo "conditional --break differs"; fail=1; }
"$dosrun" --print n session.exe 2> /dev/null; [ $? = 127 ] || { echo "--print without --break accepted"; fail=1; }
"$dosrun" --break other.pas:3 session.exe 2> bad.txt; [ $? = 127 ] && grep -q 'other.pas is not a source file' bad.txt ||
  { echo "a break in another file accepted"; fail=1; }
# Enumerations, sets, BYTE and WORD; conditions on enumerations.
"$tarn" -g kinds.pas > /dev/null || { echo "compile failed"; exit 1; }
"$dosrun" --break 'kinds.pas:26 if c = blue' --print c --print s --print h --print l --print b --print w \
  --print count --print 'count[green]' --print 'count[c]' --print small --print name --print 'name[1]' \
  --break 'kinds.pas:26 if c = red' --print b kinds.exe > /dev/null 2> kinds.txt
cat > want.kinds <<'TXT'
dosrun: break at kinds.pas(26) in PROGRAM
  c = BLUE
  s = YELLOW
  h = [RED, BLUE, YELLOW]
  l = ['a'..'e', 'x', 'z']
  b = 200
  w = 60000
  count = (1, 2, 3, 4)
  count[green] = 2
  count[c] = 3
  small = [2, 3, 5, 7, 11, 13, 17, 19]
  name = 'short'
  name[1] = 'h'
TXT
diff -u want.kinds kinds.txt || { echo "enumerations and sets differ"; fail=1; }

# A run-time error of the library stops where the program called it.
"$tarn" -g -C unassigned.pas > /dev/null || { echo "compile failed"; exit 1; }
"$dosrun" --break unassigned.pas:8 unassigned.exe > /dev/null 2> lib.txt
[ $? = 102 ] || { echo "exit code of the library's error differs"; fail=1; }
printf '%s\n' 'dosrun: break at unassigned.pas(8) in PROGRAM' \
  'dosrun: stopped: Runtime error 102 at unassigned.pas(5): File not assigned' \
  'Runtime error 102 at unassigned.pas(5): File not assigned' > want.lib
tr -d '\r' < lib.txt > lib2.txt; diff -u want.lib lib2.txt || { echo "the library's error differs"; fail=1; }
exit $fail
