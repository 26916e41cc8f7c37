#!/usr/bin/env python3
"""BPS patches as another program reads and writes them: a decoder and an encoder of
our own, written from the format's public description and nothing else, check that
make-bps writes patches they read and that apply-bps takes patches they write (using
all four actions, with copies forwards and backwards).

Usage: bps_interop_check.py TOBREL_CLI SCRATCH_FOLDER"""
import os
import random
import subprocess
import sys
import zlib

CLI = sys.argv[1]
D = sys.argv[2]
os.makedirs(D, exist_ok=True)
def enc(n):
    """A BPS number: seven bits a byte, the last byte marked, each continuation one less."""
    out = bytearray()
    while True:
        x = n & 0x7f; n >>= 7
        if n == 0: out.append(0x80 | x); break
        out.append(x); n -= 1
    return bytes(out)
def dec(p, i):
    data, shift = 0, 1
    while True:
        x = p[i]; i += 1
        data += (x & 0x7f) * shift
        if x & 0x80: return data, i
        shift <<= 7; data += shift
def apply(src, p):
    """Applies patch p to src, checking every bound and checksum on the way."""
    assert p[:4] == b'BPS1'
    i = 4
    ss, i = dec(p, i); ts, i = dec(p, i); ms, i = dec(p, i); i += ms
    assert ss == len(src)
    t = bytearray(); sro = tro = 0
    while i < len(p) - 12:
        d, i = dec(p, i); cmd = d & 3; ln = (d >> 2) + 1
        if cmd == 0: t += src[len(t):len(t)+ln]
        elif cmd == 1: t += p[i:i+ln]; i += ln
        elif cmd == 2:
            o, i = dec(p, i); sro += (-1 if o & 1 else 1) * (o >> 1)
            t += src[sro:sro+ln]; sro += ln
        else:
            o, i = dec(p, i); tro += (-1 if o & 1 else 1) * (o >> 1)
            for _ in range(ln): t.append(t[tro]); tro += 1
    assert i == len(p) - 12, 'actions overrun'
    assert len(t) == ts
    assert int.from_bytes(p[-12:-8], 'little') == zlib.crc32(src)
    assert int.from_bytes(p[-8:-4], 'little') == zlib.crc32(t)
    assert int.from_bytes(p[-4:], 'little') == zlib.crc32(p[:-4])
    return bytes(t)
def encode_random(src, tgt):
    # An independent encoder using every action, at random.
    out = bytearray(b'BPS1' + enc(len(src)) + enc(len(tgt)) + enc(0))
    pos = sro = tro = 0
    while pos < len(tgt):
        ln = min(random.randint(1, 64), len(tgt) - pos)
        choice = random.randrange(4)
        if choice == 0 and pos + ln <= len(src) and src[pos:pos+ln] == tgt[pos:pos+ln]:
            out += enc(((ln - 1) << 2) | 0)
        elif choice == 2:
            # find the chunk in src
            k = src.find(tgt[pos:pos+ln])
            if k < 0: choice = 1
            else:
                rel = k - sro; out += enc(((ln - 1) << 2) | 2) + enc((abs(rel) << 1) | (rel < 0)); sro = k + ln
        elif choice == 3 and pos > 0:
            k = bytes(tgt[:pos]).find(tgt[pos:pos+ln])
            if k < 0: choice = 1
            else:
                rel = k - tro; out += enc(((ln - 1) << 2) | 3) + enc((abs(rel) << 1) | (rel < 0)); tro = k + ln
        else: choice = 1
        if choice == 1 or (choice == 0 and not (pos + ln <= len(src) and src[pos:pos+ln] == tgt[pos:pos+ln])):
            out += enc(((ln - 1) << 2) | 1) + tgt[pos:pos+ln]
        pos += ln
    out += zlib.crc32(src).to_bytes(4, 'little') + zlib.crc32(tgt).to_bytes(4, 'little')
    out += zlib.crc32(out).to_bytes(4, 'little')
    return bytes(out)
def run(*a):
    return subprocess.run([CLI, *a], capture_output=True, text=True)
title = b'EARTH BOUND (J)'
for case in range(24):
    random.seed(case)
    n = random.choice([0x20000 + 512, 0x30000 + 512, 0x10000 + 512 + random.randint(0, 5000)])
    src = bytearray(random.getrandbits(8) for _ in range(n)) if case % 2 else bytearray(n)
    src[0x101C0:0x101C0+len(title)] = title
    tgt = bytearray(src)
    for _ in range(random.randint(0, 300)):
        at = random.randrange(512, len(tgt)); tgt[at] = random.getrandbits(8)
    tgt[0x101C0:0x101C0+len(title)] = title
    if case % 5 == 0: tgt += bytes([7]) * random.randint(1, 3000)
    if case % 7 == 0: tgt = tgt[:max(0x10400, len(tgt) - random.randint(1, 2000))]
    open(f'{D}/s.smc', 'wb').write(src); open(f'{D}/t.smc', 'wb').write(tgt)
    for f in ('p.bps', 'o.smc', 'q.bps', 'o2.smc'):
        if os.path.exists(f'{D}/{f}'): os.remove(f'{D}/{f}')
    r = run('make-bps', f'{D}/t.smc', f'{D}/s.smc', f'{D}/p.bps')
    assert r.returncode == 0, r.stderr
    p = open(f'{D}/p.bps', 'rb').read()
    assert apply(bytes(src), p) == bytes(tgt), f'case {case}: independent decoder disagrees'
    q = encode_random(bytes(src), bytes(tgt))
    assert apply(bytes(src), q) == bytes(tgt)
    open(f'{D}/q.bps', 'wb').write(q)
    r = run('apply-bps', f'{D}/s.smc', f'{D}/q.bps', '--output', f'{D}/o2.smc')
    assert r.returncode == 0, (case, r.stdout, r.stderr)
    assert open(f'{D}/o2.smc', 'rb').read() == bytes(tgt), f'case {case}: applier disagrees'
print('all cases agree')
