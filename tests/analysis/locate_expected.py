"""Independent locate statistics for the fixture the locate tests write.

Input CSV: security,bar,close,locate,second (one day bar per line, bars in
order, flags 0/1) and the arguments N, first bar, last bar. Prints one line per
result, "name count values...":
the located (security, bar) pairs, the price and indicator column
statistics, bucket counts, shades and modes, and the condition counts.
The indicator line is REF(CLOSE,2)*2.
"""
import sys

import numpy as np
import pandas as pd

NO_VALUE = np.float32(np.finfo(np.float32).tiny)


def block(rows, n, price):
    cols = 2 * n + 1
    rows = np.array(rows, dtype=np.float32).reshape(-1, cols)
    out = {"valid": [], "mean": [], "std": [], "max": [], "min": []}
    mx = mn = None
    for c in range(cols):
        v = rows[:, c][rows[:, c] != NO_VALUE].astype(np.float64)
        out["valid"].append(int(v.size))
        if v.size == 0:
            for k in ("mean", "std", "max", "min"):
                out[k].append(0.0)
            continue
        out["mean"].append(float(np.mean(v)))
        out["std"].append(float(np.std(v, ddof=0)))
        out["max"].append(float(v.max()))
        out["min"].append(float(v.min()))
        mx = np.float32(v.max()) if mx is None else max(mx, np.float32(v.max()))
        mn = np.float32(v.min()) if mn is None else min(mn, np.float32(v.min()))
    if np.float32(mx) - np.float32(mn) <= NO_VALUE:
        mx = np.float32(mx + np.float32(1))
        mn = np.float32(mn - np.float32(1))
    step = np.float32((np.float64(mx) - np.float64(mn)) * 0.01)
    counts = np.zeros((100, cols), dtype=np.int64)
    for r in rows:
        for c in range(cols):
            if r[c] == NO_VALUE:
                continue
            b = int(min(max((np.float64(r[c]) - np.float64(mn)) / np.float64(step), 0.0), 99.0))
            counts[b, c] += 1
    counts[0, :] = 0
    modes = []
    for c in range(cols):
        col = counts[:, c]
        modes.append(int(np.argmax(col)) if col.max() > 0 else 0)
    nz = counts[counts > 0]
    shades = np.zeros_like(counts)
    if price:
        distinct = np.unique(nz)
        for (b, c), k in np.ndenumerate(counts):
            if k:
                rank = int(np.searchsorted(distinct, k))
                shades[b, c] = (rank + 1) * 220 // len(distinct) + 1
    else:
        lo, hi = int(nz.min()), int(nz.max())
        for (b, c), k in np.ndenumerate(counts):
            if k:
                shades[b, c] = 221 if hi == lo else (int(k) - lo + 1) * 220 // (hi - lo) + 1
    out.update(maxAll=float(mx), minAll=float(mn), step=float(step), counts=counts.tolist(),
               shades=shades.tolist(), modes=modes)
    return out


def main():
    bars = pd.read_csv(sys.argv[1])
    n, first, last = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    cols = 2 * n + 1
    points, price_rows, ind_rows = [], [], []
    totals = np.zeros(cols, dtype=np.int64)
    hits = np.zeros(cols, dtype=np.int64)
    for sec, g in bars.groupby("security", sort=True):
        g = g.sort_values("bar").reset_index(drop=True)
        close = g["close"].astype(np.float32).to_numpy()
        ind = (g["close"].astype(np.float32).shift(2) * 2).to_numpy()
        count = len(g)
        for j in range(first, min(last, count - 2) + 1):
            if not g["locate"][j] or close[j] <= 0:
                continue
            points.append([int(sec), j])
            row = np.full(cols, NO_VALUE, dtype=np.float32)
            for c in range(cols):
                k = j - n + c
                if 0 <= k < count:
                    row[c] = np.float32((np.float64(close[k]) - np.float64(close[j])) / np.float64(close[j]) * 100)
            price_rows.append(row)
            irow = np.full(cols, NO_VALUE, dtype=np.float32)
            for c in range(cols):
                k = j - n + c
                if max(first, 2) <= k < count:
                    irow[c] = np.float32(ind[k])
            ind_rows.append(irow)
            for c in range(cols):
                k = j - n + c
                if 0 <= k < count:
                    totals[c] += 1
                    # The second condition is marked only inside the date range.
                    hits[c] += int(first <= k <= last and g["second"][k] == 1)
    ratios = [float(h) / t if t else 0.0 for h, t in zip(hits, totals)]
    emit("points", [v for p in points for v in p])
    for name, b in (("price", block(price_rows, n, True)), ("indicator", block(ind_rows, n, False))):
        for key, values in b.items():
            flat = np.ravel(np.array(values, dtype=np.float64)).tolist()
            emit(name + "." + key, flat)
    emit("totals", totals.tolist())
    emit("hits", hits.tolist())
    emit("ratios", ratios)


def emit(name, values):
    print(name, len(values), " ".join(repr(float(v)) for v in values))


main()
