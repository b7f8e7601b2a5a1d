#!/usr/bin/env python3
"""The program's own code in two executables of one program, each compiled
with -g: every routine of the program's own files (not of the compiler's
library directory), and the program block's code from its first statement
to its exit, instruction by instruction as ndisasm decodes them. A call must
reach the routine of the same name; a jump inside the routine the same
instruction; other numbers (data addresses, which move with the library's
data) are compared as "a number". The second may lack the pop of the
alignment word after a call of a routine whose return releases it (a
library routine compiled with -O).
  own_code_compare.py EXE1 DBG1 LIBDIR1 EXE2 DBG2 LIBDIR2
Prints one line of counts; exit status 1 when the code differs."""
import json
import os
import re
import subprocess
import sys

NUMBER = re.compile(r'0x[0-9a-f]+')
BRANCH = re.compile(r'(call|jmp|j[a-z]+|loop[a-z]*)\s+(?:near |short )?(0x[0-9a-f]+)$')


class Program:
    def __init__(self, exe, dbg, libdir):
        data = open(exe, 'rb').read()
        self.code = data[16 * (data[8] | data[9] << 8):]
        d = json.load(open(dbg))
        lib = os.path.realpath(libdir)
        shipped = [os.path.realpath(os.path.dirname(f['path'])) == lib for f in d['files']]
        routines = [r for r in d['routines'] if r['kind'] != 'program']
        block = [r for r in d['routines'] if r['kind'] == 'program'][0]
        self.names = {r['start']: r['name'] for r in routines}
        self.library = {r['start'] for r in routines if shipped[r['file']]}
        # Own routines by name (a name met again gets its number), the
        # program's start before the first routine and its body after the
        # last one.
        self.pieces = {}
        for r in routines:
            if shipped[r['file']]:
                continue
            key, n = r['name'], 1
            while '%s#%d' % (key, n) in self.pieces:
                n += 1
            self.pieces['%s#%d' % (key, n)] = (r['start'], r['end'])
        first = min([r['start'] for r in routines], default=block['epilogue'])
        last = max([r['end'] for r in routines], default=0)
        self.pieces['<start>'] = (0, first)
        self.pieces['<body>'] = (last, block['epilogue'])

    def decode(self, start, end):
        out = subprocess.run(['ndisasm', '-b', '16', '-o', str(start), '-'], input=self.code[start:end],
                             capture_output=True, check=True).stdout.decode()
        result = []
        for line in out.splitlines():
            m = re.match(r'([0-9A-F]{8})\s+[0-9A-F]+\s+(.*)', line)
            if m:
                result.append((int(m.group(1), 16), m.group(2).strip()))
        return result

    def shape(self, text, start, end):
        """(form, call target name, local jump target)"""
        m = BRANCH.match(text)
        if not m:
            return NUMBER.sub('N', text), None, None
        target = int(m.group(2), 16)
        if m.group(1) == 'call':
            return 'call', self.names.get(target, 'elsewhere'), None
        if start <= target <= end:
            return m.group(1), 'here', target
        return m.group(1), self.names.get(target, 'elsewhere'), None


def compare(a, b):
    counts = {'instructions': 0, 'pops-dropped': 0, 'numbers-differing': 0}
    problems = []
    for key, (s1, e1) in a.pieces.items():
        if key not in b.pieces:
            problems.append(key + ': missing')
            continue
        s2, e2 = b.pieces[key]
        i1, i2 = a.decode(s1, e1), b.decode(s2, e2)
        f1 = [a.shape(t, s1, e1) for _, t in i1]
        f2 = [b.shape(t, s2, e2) for _, t in i2]
        where = {e1: e2}  # first's instruction address -> second's
        jumps = []
        i = j = 0
        ok = True
        while i < len(i1):
            where[i1[i][0]] = i2[j][0] if j < len(i2) else e2
            dropped = (f1[i][0] == 'pop ax' and i > 0 and f1[i - 1][0] == 'call' and j > 0 and
                       i2[j - 1][1].startswith('call') and int(i2[j - 1][1].split()[-1], 16) in b.library and
                       (j == len(i2) or f2[j][0] != 'pop ax'))
            if dropped:
                counts['pops-dropped'] += 1
                i += 1
                continue
            if j == len(i2) or f1[i][:2] != f2[j][:2]:
                ok = False
                break
            if f1[i][2] is not None:
                jumps.append((f1[i][2], f2[j][2]))
            if f1[i][1] is None and i1[i][1] != i2[j][1]:
                counts['numbers-differing'] += 1
            i += 1
            j += 1
        if ok and j != len(i2):
            ok = False
        if ok and any(where.get(t1) != t2 for t1, t2 in jumps):
            problems.append(key + ': a jump inside lands elsewhere')
            continue
        if not ok:
            left = i1[i][1] if i < len(i1) else 'the end'
            right = i2[j][1] if j < len(i2) else 'the end'
            problems.append('%s: %s against %s' % (key, left, right))
            continue
        counts['instructions'] += len(i1)
    return counts, problems


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    counts, problems = compare(Program(*sys.argv[1:4]), Program(*sys.argv[4:7]))
    print(' '.join('%s %d' % kv for kv in counts.items()) + ' differing %d' % len(problems))
    for p in problems:
        print('  ' + p)
    sys.exit(1 if problems else 0)


if __name__ == '__main__':
    main()
