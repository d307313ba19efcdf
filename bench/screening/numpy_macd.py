#!/usr/bin/python3
"""The numpy pass the one-condition screening is held against: MACD's DIF
crossing up through DEA on the last bar, over 5,000 securities x 2,500 day
bars, stepping all securities together bar by bar and keeping only the
running EMAs (float64). The closes are a random walk of the same shape as the
benchmark market's; the pass's time does not depend on their values.

Run:  /usr/bin/python3 bench/screening/numpy_macd.py  (prints the median of 5 and the spread)
"""
import time

import numpy as np

SECURITIES, BARS = 5000, 2500
rng = np.random.default_rng(7)
close = np.cumsum(rng.normal(0, 0.2, (BARS, SECURITIES)), axis=0) + 20.0


def macd_cross(c):
    a12, a26, a9 = 2 / 13, 2 / 27, 2 / 10
    e12 = c[0].copy()
    e26 = c[0].copy()
    dea = np.zeros(c.shape[1])
    prev_dif = prev_dea = None
    for t in range(c.shape[0]):
        e12 += a12 * (c[t] - e12)
        e26 += a26 * (c[t] - e26)
        dif = e12 - e26
        if t == 0:
            dea = dif.copy()
        else:
            dea += a9 * (dif - dea)
        if t == c.shape[0] - 2:
            prev_dif, prev_dea = dif.copy(), dea.copy()
    return int(np.count_nonzero((prev_dif < prev_dea) & (dif >= dea)))


times = []
for _ in range(5):
    start = time.perf_counter()
    hits = macd_cross(close)
    times.append((time.perf_counter() - start) * 1000)
times.sort()
print(f"numpy MACD cross pass: {times[2]:.1f} ms median of 5 ({times[0]:.1f}-{times[-1]:.1f}), {hits} hits")
