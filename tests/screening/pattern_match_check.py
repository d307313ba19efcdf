#!/usr/bin/python3
"""Independent match degrees of a K-line pattern's windows, from numpy.

The bars file holds u32 pattern bar count, u32 candidate bar count, then for
each bar of the pattern and then of the candidate f32 open, close, volume.
The expected JSON holds the minimum degree (percent), the five items' ratios
(0 for a disabled item) and, for every window end from n - 1 on, the degree
and hit the program found. Each enabled measure is correlated with
np.corrcoef in double precision; the program works in single precision, so
degrees agree within a float32 tolerance, and hits wherever the degree is
not within that tolerance of the threshold.

Run:  /usr/bin/python3 pattern_match_check.py BARS EXPECTED.json
"""
import json
import struct
import sys

import numpy as np

FLT_MIN = float(np.finfo(np.float32).tiny)
TOL = 2e-4


def bars(data, at, count):
    v = np.frombuffer(data, dtype='<f4', count=count * 3, offset=at).reshape(count, 3).astype(np.float64)
    return v[:, 0], v[:, 1], v[:, 2]


def measure(m, o, c, v):
    if m == 0:
        return c
    if m == 1:
        return v
    if m == 2:
        return (c[1:] - c[:-1]) / c[:-1]
    if m == 3:
        return window_candles(o, c, 0, len(c) - 1)
    return (v[1:] > v[:-1]).astype(np.float64)


def corr(a, b):
    sa, sb = np.std(a), np.std(b)
    if sa * sb <= FLT_MIN:
        return 1.0 if sa * sa <= FLT_MIN else 0.0
    return float(np.corrcoef(a, b)[0, 1])


def main():
    data = open(sys.argv[1], 'rb').read()
    expected = json.load(open(sys.argv[2], encoding='utf-8'))
    n, count = struct.unpack_from('<II', data, 0)
    po, pc, pv = bars(data, 8, n)
    co, cc, cv = bars(data, 8 + n * 12, count)
    ratios = expected['ratios']
    threshold = expected['min_degree'] * 0.01
    templates = [measure(m, po, pc, pv) for m in range(5)]
    problems = []
    for row in expected['windows']:
        e, degree, hit = row
        s = FLT_MIN
        for m in range(5):
            if ratios[m] == 0:
                continue
            lo = e - n + 1
            if m == 3:
                w = window_candles(co, cc, lo, e)
            else:
                w = measure(m, co[lo:e + 1], cc[lo:e + 1], cv[lo:e + 1])
            s += corr(templates[m], w) * ratios[m]
        if abs(s - degree) > TOL:
            problems.append('window %d: numpy %.6f, program %.6f' % (e, s, degree))
        elif abs(s - threshold) > TOL and (s >= threshold) != bool(hit):
            problems.append('window %d: hit %d, numpy degree %.6f' % (e, hit, s))
    if len(expected['windows']) != count - n + 1:
        problems.append('%d windows, %d expected' % (len(expected['windows']), count - n + 1))
    for p in problems[:20]:
        print(p)
    sys.exit(1 if problems else 0)


def window_candles(o, c, lo, e):
    """The candle measure of bars lo..e: a cross (close at the open) compares
    with the bar before it, also for the window's first bar when the list
    has one; else it repeats the window's previous value (1 at its start)."""
    out = []
    last = 1.0
    for j in range(lo, e + 1):
        if c[j] > o[j]:
            x = 1.0
        elif c[j] < o[j]:
            x = 0.0
        elif j > 0 and c[j] > c[j - 1]:
            x = 1.0
        elif j > 0 and c[j] < c[j - 1]:
            x = 0.0
        else:
            x = last
        out.append(x)
        last = x
    return np.array(out)


main()
