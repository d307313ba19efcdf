#!/usr/bin/python3
"""The numpy pass the one-thread range statistics are held against: over
5,000 securities x 2,500 day bars, the figures of the report's range columns
for the last 365 days (first and last close, change and change %, highest
high and lowest low from the first close, amplitude and amplitude %, volume,
amount and turnover). The securities share one calendar here, so the range is
found once and every column is a reduction over that slice (float32, as the
bars are stored); the figures are numbers, not the report's texts.

Run:  /usr/bin/python3 bench/analysis/numpy_range.py  (prints the median of 5 and the spread)
"""
import time

import numpy as np

SECURITIES, BARS = 5000, 2500
rng = np.random.default_rng(7)
days = np.cumsum(rng.choice([1, 1, 1, 1, 3], BARS)).astype(np.int32)
close = (np.cumsum(rng.normal(0, 0.2, (SECURITIES, BARS)), axis=1) + 20.0).astype(np.float32)
high = close + np.float32(0.3)
low = close - np.float32(0.3)
volume = rng.uniform(1e4, 1e6, (SECURITIES, BARS)).astype(np.float32)
amount = (volume * close).astype(np.float32)
float_lots = np.full(SECURITIES, 20000.0, dtype=np.float32)


def range_figures(first_day, last_day):
    i0 = int(np.searchsorted(days, first_day, "left"))
    i1 = int(np.searchsorted(days, last_day, "right")) - 1
    c0, c1 = close[:, i0], close[:, i1]
    hi = np.maximum(high[:, i0:i1 + 1].max(axis=1), c0)
    lo = np.minimum(low[:, i0:i1 + 1].min(axis=1), c0)
    vol = volume[:, i0:i1 + 1].sum(axis=1, dtype=np.float64)
    amt = amount[:, i0:i1 + 1].sum(axis=1, dtype=np.float64)
    change = c1 - c0
    with np.errstate(divide="ignore", invalid="ignore"):
        change_pct = np.where(c0 > 0, change / c0 * 100, 0)
        amplitude = np.abs(hi - lo)
        amplitude_pct = np.where(lo != 0, amplitude / lo * 100, 0)
        turnover = np.where(float_lots > 0, vol / float_lots, 0)
    return c0, c1, change, change_pct, hi, lo, amplitude, amplitude_pct, vol, amt, turnover


times = []
for _ in range(5):
    start = time.perf_counter()
    figures = range_figures(int(days[-1]) - 365, int(days[-1]))
    times.append((time.perf_counter() - start) * 1000)
times.sort()
print(f"numpy range pass: {times[2]:.2f} ms median of 5 ({times[0]:.2f}-{times[-1]:.2f}), {len(figures[0])} rows")
