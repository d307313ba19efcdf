#!/usr/bin/env python3
# The chip distribution computed independently of the program with numpy:
# the bar-by-bar loop (every bin decays on every bar), the cost at a ratio
# by np.interp over the cumulative sum, the profit ratio by np.cumsum, and
# the formula functions COST, WINNER, LWINNER, PWINNER and PPART.
#
# argv: bars file (one bar a line: open high low close volume amount),
# request file, output file. Request lines:
#   region first last figure known decay shape mode periods... (band periods)
#   cost p / profit price / band k   (queries of the last region)
#   formula FUNC n figure decay      (over all bars, the argument the closes
#                                     or, for COST, the percent n)
import sys

import numpy as np

F32_MIN = float(np.finfo(np.float32).tiny)


class Range:
    def __init__(self, bars, first, last):
        last = min(last, len(bars) - 1)
        part = bars[first:last + 1]
        self.low = float(part[:, 2].min())
        self.high = float(part[:, 1].max())
        self.origin = self.low
        self.step = max((self.high - self.low) * 0.002004008016032064, 0.01)
        self.count = min(int((self.high - self.low) / self.step + 2.0), 501)

    def bin(self, price, offset):
        return min(max(int((price - self.origin) / self.step + offset), 0), self.count - 1)


def turnover(volume, figure, known, default):
    if not known:
        return default
    t = volume / (figure * 100.0) if figure * 100.0 > F32_MIN else 0.0
    if not t > 0:
        return 0.0
    return 0.99 if t > 1.0 else t


def region(bars, first, last, figure, known, decay, shape, mode, periods, default=0.01):
    r = Range(bars, first, last)
    bins = np.zeros(r.count)
    total = 0.0
    starts = [last - d for d in periods]
    snaps = [None] * len(periods)
    penetration = 0.0
    for i in range(first, last + 1):
        o, h, l, c, v, a = bars[i]
        span = max(int((h - l) / r.step + 1.1), 1)
        lo = r.bin(l, 0.9)
        span = min(span, r.count - lo)
        t = turnover(v, figure, known, default)
        if i == last and i > 0 and abs(c - bars[i - 1][3]) > 0.001:
            a0, b0 = sorted((r.bin(c, 0.9), r.bin(bars[i - 1][3], 0.9)))
            s = bins[a0:b0 + 1].sum()
            p = s / total / t if total > F32_MIN and t > F32_MIN else 0.0
            penetration = -p if c < bars[i - 1][3] else p
        if i > first:
            f = max(1.0 - t * decay, 0.0)
            bins *= f
            total *= f
            snaps = [None if s is None else s * f for s in snaps]
        add = np.zeros(r.count)
        if shape == 1 and span >= 5 and v > 0:
            hb = lo + span - 1
            peak = int(((a / (v / 100.0)) - r.origin) / r.step)
            second = peak + 1
            if peak < lo:
                peak, second = lo, lo + 1
            if peak > hb:
                second, peak = hb, hb - 1
            height = 2 * t / span
            add[peak] = height
            if second <= hb:
                add[second] = height
            for j in range(lo, peak):
                add[j] = (j - lo) * height / (peak - lo)
            for j in range(second + 1, hb + 1):
                add[j] = (hb - j) * height / (hb - second)
        else:
            add[lo:lo + span] = t / span
        bins += add
        total += t
        for k, s in enumerate(starts):
            if s == i:
                snaps[k] = bins.copy()
    if mode == 2:
        snaps = [None if s is None else bins - s for s in snaps]
    return r, bins, total, penetration, snaps


def cost_at(bins, total, r, low, high, percent):
    p = min(max(percent, 0.00001), 99.9999)
    target_p = 100 - p if p > 50 else p
    target = target_p * total * 0.01
    if p > 50:
        top = np.cumsum(bins[low:high + 1][::-1])[::-1]  # bins j..high
        above = np.nonzero(top > target)[0]
        if len(above) == 0:
            return (low - 1) * r.step + r.origin
        j = low + above[-1]
        return (j - (top[j - low] - target) / bins[j]) * r.step + r.origin
    cum = np.cumsum(bins[low:high])  # bins low..j, j < high
    if len(cum) == 0 or not cum[-1] > target:
        return high * r.step + r.origin
    x = np.interp(target, np.concatenate(([0.0], cum)), np.arange(low - 1, high, dtype=float))
    return x * r.step + r.origin


def profit(bins, total, r, low, high, price):
    if total < F32_MIN:
        return 1.0
    if price < r.origin:
        return 0.0
    x = (price - r.origin) / r.step
    if x >= high:
        return 1.0
    b = int(x)
    if b - low + 1 < 1:
        return 0.0
    return min(np.cumsum(bins[low:b + 1])[-1] / total, 0.99999)


def formula(bars, func, n, figure, decay):
    count = len(bars)
    out = np.full(count, np.nan)
    if func == "PPART":
        first = 1 - bars[:, 4] / (figure * 100.0)
        out[:] = first
        for p in range(count - 1, n - 2, -1):
            out[p] = np.prod(first[p - n + 1:p + 1])
        return out
    r = Range(bars, 0, count - 1)
    bins = np.zeros(r.count)
    total = 0.0
    low, high = r.count - 1, 0
    ts = [turnover(b[4], figure, True, 0) for b in bars]
    place = []
    for b in bars:
        lo = r.bin(b[2], 0.7)
        span = min(max(int((b[1] - b[2]) / r.step + 0.9), 1), r.count - lo)
        place.append((lo, span))
    snapshots = []
    for i in range(count):
        t = ts[i]
        lo, span = place[i]
        if i > 0:
            f = 1 - t * decay
            bins *= f
            total *= f
        low, high = min(low, lo), max(high, lo + span - 1)
        bins[lo:lo + span] += t / span
        total += t
        close = bars[:, 3]
        if func == "COST":
            out[i] = cost_at(bins, total, r, low, high, n)
        elif func == "WINNER":
            out[i] = profit(bins, total, r, low, high, close[i])
        elif func == "PWINNER":
            if i <= count - 1 - n:
                out[i + n] = profit(bins, total, r, low, high, close[i + n])
        elif func == "LWINNER" and i >= n - 1:
            out[i] = profit(bins, total, r, low, high, close[i])
            j = i - n + 1
            s = ts[j] * np.prod([1 - ts[j + m] for m in range(1, n)])
            lo_j, span_j = place[j]
            bins[lo_j:lo_j + span_j] -= s / span_j
            total -= s
    return out


def main():
    bars = np.loadtxt(sys.argv[1], ndmin=2).astype(np.float64)
    last = None
    with open(sys.argv[2]) as req, open(sys.argv[3], "w") as out:
        for line in req:
            w = line.split()
            if not w:
                continue
            if w[0] == "region":
                first, lastbar = int(w[1]), int(w[2])
                periods = [int(x) for x in w[8:]]
                last = region(bars, first, lastbar, float(w[3]), w[4] == "1", float(w[5]), int(w[6]), int(w[7]),
                              periods)
                r, bins, total, pen, snaps = last
                out.write("bins " + " ".join(repr(float(x)) for x in bins) + "\n")
                out.write(f"total {total!r}\npenetration {pen!r}\n")
            elif w[0] == "cost":
                r, bins, total, _, _ = last
                out.write(f"cost {cost_at(bins, total, r, 0, r.count - 1, float(w[1]))!r}\n")
            elif w[0] == "profit":
                r, bins, total, _, _ = last
                out.write(f"profit {profit(bins, total, r, 0, r.count - 1, float(w[1]))!r}\n")
            elif w[0] == "band":
                r, bins, total, _, snaps = last
                s = snaps[int(w[1])]
                ratio = 0.0 if s is None or bins.sum() < F32_MIN else abs(s.sum() / bins.sum())
                out.write(f"band {ratio!r}\n")
            elif w[0] == "formula":
                values = formula(bars, w[1], int(w[2]), float(w[3]), float(w[4]))
                out.write("formula " + " ".join(repr(float(x)) for x in values) + "\n")


if __name__ == "__main__":
    main()
