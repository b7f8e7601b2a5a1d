#!/usr/bin/env python3
"""Input for realsweep.pas: N lines "BITS READTEXT VALTEXT" covering every
exponent, subnormals, integers, halfway cases, signed zeros, infinities and
NaNs; READTEXT is always in range, VALTEXT at most 80 characters and
sometimes no number or beyond the largest single."""
import random, struct, sys
from fractions import Fraction

def f32(b): return struct.unpack('<f', struct.pack('<I', b))[0]
def bits(x): return struct.unpack('<I', struct.pack('<f', x))[0]
def s32(b): return b - (1 << 32) if b >= 1 << 31 else b

def exact(fr):
    """The exact decimal expansion of a positive binary fraction."""
    n, d = fr.numerator, fr.denominator
    k = d.bit_length() - 1                 # d = 2^k
    q = str(n * 5 ** k)
    if k == 0: return q
    q = q.rjust(k + 1, '0')
    return q[:-k] + '.' + q[-k:]

def halfway(b):
    """The exact point halfway between the finite single b and the next."""
    lo, hi = Fraction(f32(b)), Fraction(f32(b + 1)) if b + 1 < 0x7F800000 else Fraction(2) ** 128
    return (lo + hi) / 2

n = int(sys.argv[1]); seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
rng = random.Random(seed)
pats = [0, 0x80000000, 1, 0x80000001, 0x007FFFFF, 0x00800000, 0x7F7FFFFF, 0xFF7FFFFF,
        0x7F800000, 0xFF800000, 0x7FC00000, 0xFFFFFFFF, 0x7F800001, 0xFFC00000]
for e in range(256):                      # every exponent, edges of each binade
    for m in (0, 1, 2, 0x400000, 0x7FFFFE, 0x7FFFFF):
        pats.append(e << 23 | m)
for k in range(1, 2000):                   # integers
    pats.append(bits(float(k)))
for _ in range(n):
    c = rng.randrange(8)
    if c < 3: b = rng.getrandbits(32)
    elif c == 3: b = rng.getrandbits(23) | (rng.getrandbits(1) << 31)            # subnormal
    elif c == 4: b = bits(float(rng.randrange(1, 1 << 24)) * 2.0 ** rng.randrange(-10, 40))  # integers, scaled
    elif c == 5:                           # short decimals
        t = '%de%d' % (rng.randrange(1, 10 ** rng.randrange(1, 8)), rng.randrange(-45, 39))
        b = bits(float(t)) if abs(float(t)) < 3.4e38 else 0x7F7FFFFF
    elif c == 6: b = bits(rng.randrange(1, 100000) / 8.0 ** rng.randrange(0, 4))   # fixed-rounding ties
    else: b = (rng.getrandbits(9) << 23) | rng.choice((0, 1, 0x7FFFFF, 0x400000, rng.getrandbits(4)))
    pats.append(b)
if len(pats) > n:                          # a sample of every kind
    pats = pats[:14] + rng.sample(pats[14:], n - 14)

def readtext(b):
    c = rng.randrange(6)
    mag = rng.getrandbits(31) % 0x7F7FFFFF
    if c == 0:                             # a halfway point, or just off it
        h = halfway(mag)
        if rng.randrange(3) == 0: h += Fraction(rng.choice((-1, 1)), 2 ** 200)
        t = exact(h)
    elif c == 1: t = '%.9e' % f32(mag)
    elif c == 2: t = repr(f32(mag))
    elif c == 3: t = '%d.%dE%d' % (rng.randrange(0, 100000), rng.randrange(0, 1000), rng.randrange(-60, 30))
    elif c == 4: t = '%.12g' % f32(mag)
    else: t = '0.%s' % ('0' * rng.randrange(0, 50) + str(rng.randrange(1, 10 ** 12)))
    if float(t) >= 3.4028235677973366e38: t = '1.5'
    if rng.randrange(2): t = '-' + t
    return t

def valtext():
    c = rng.randrange(7)
    if c == 0: return readtext(0)[:80] if rng.randrange(2) else 'x%d' % rng.randrange(100)
    if c == 1: return rng.choice(('1e', '.5', '-', '+1.', '1.5E+', '12x', '3.4028236e38', '3.40282356e38',
                                  '340282356779733661637539395458142568447', '340282356779733661637539395458142568448',
                                  '1e39', '-1e39', '  7', '1e-46', '7.1e-46', '00001.5000', '-0', '1e-400'))
    if c == 2: return exact(halfway(rng.getrandbits(31) % 0x7F7FFFFF))[:80]
    t = readtext(0)
    return t[:80]

out = sys.stdout
for b in pats:
    r = readtext(b)
    if len(r) > 400: r = r[:400]
    out.write('%d %s %s\n' % (s32(b), r, valtext()))
