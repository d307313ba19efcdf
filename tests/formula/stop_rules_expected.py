#!/usr/bin/env python3
# The stop rules of a trading system over a bar series, written from the
# description of the algorithm and independent of the program: one entry
# price P for the whole system, set by whichever entry happened last; per
# side the holding days and the extreme close since entry; stop tests only
# on bars without a formula word, every test run in order, each closing its
# side. Reads scenarios (one per line):
#   n tp ml pb sw tpRatio mlRatio pbRatio pbDays swRatio swDays
#   then n words, then n opens, n lows, n closes
# (the long side enters at the open, the short side at the low); writes the
# n resulting words per line.
import sys

import numpy as np


def apply(words, opens, lows, closes, tp, ml, pb, sw, tpr, mlr, pbr, pbd, swr, swd):
    words = list(words)
    f32 = lambda x: float(np.float32(x))
    tpr, mlr, pbr, swr = f32(tpr), f32(mlr), f32(pbr), f32(swr)
    if not (tp or ml or pb or sw):
        return words
    P = 0.0
    long_open = short_open = False
    long_low = short_high = 0.0
    long_days = short_days = 0
    for i, w in enumerate(words):
        close = f32(closes[i])
        if w == 0:
            c = 0
            if long_open and P != 0:
                tests = [
                    (tp and (close - P) / P > tpr, 0x40),
                    (ml and (P - close) / P > mlr, 0x80),
                    (pb and long_days > pbd and (P - long_low) / P > pbr, 0x100),
                    (sw and swr != 0 and long_days > swd and (close - P) / P < swr, 0x200),
                ]
                for fired, bit in tests:
                    if fired:
                        c |= bit
                        long_open = False
                        words[i] = c
                if long_open:
                    long_days += 1
                    long_low = min(long_low, close)
            if short_open and P != 0:
                tests = [
                    (tp and (P - close) / P > tpr, 0x800),
                    (ml and (close - P) / P > mlr, 0x1000),
                    (pb and short_days > pbd and (short_high - P) / P > pbr, 0x2000),
                    (sw and swr != 0 and short_days > swd and (P - close) / P < swr, 0x4000),
                ]
                for fired, bit in tests:
                    if fired:
                        c |= bit
                        short_open = False
                        words[i] = c
                if short_open:
                    short_days += 1
                    short_high = max(short_high, close)
            continue
        if w & 2 and not long_open:
            long_open, long_low, long_days, P = True, close, 0, f32(opens[i])
        if w & 8 and not short_open:
            short_open, short_high, short_days, P = True, close, 0, f32(lows[i])
        if w & 4:
            long_open = False
        if w & 16:
            short_open = False
    return words


def main():
    with open(sys.argv[1]) as cases, open(sys.argv[2], "w") as out:
        for line in cases:
            f = line.split()
            if not f:
                continue
            n = int(f[0])
            tp, ml, pb, sw = (int(x) for x in f[1:5])
            tpr, mlr, pbr = (float(x) for x in f[5:8])
            pbd = int(f[8])
            swr = float(f[9])
            swd = int(f[10])
            rest = f[11:]
            words = [int(x) for x in rest[:n]]
            opens, lows, closes = rest[n:2 * n], rest[2 * n:3 * n], rest[3 * n:4 * n]
            result = apply(words, opens, lows, closes, tp, ml, pb, sw, tpr, mlr, pbr, pbd, swr, swd)
            out.write(" ".join(str(w) for w in result) + "\n")


if __name__ == "__main__":
    main()
