#!/usr/bin/python3
"""Range statistics of the range-statistics test computed with pandas: reads
the day bars the test wrote (code, time, open, high, low, close) and the
range, and prints "code field text" for the start close (12), last close
(16), highest (14), lowest (15), change percent (42) and amplitude (43).
"""
import sys

import pandas as pd

bars = pd.read_csv(sys.argv[1])
start, end = int(sys.argv[2]), int(sys.argv[3])
for code, g in bars.groupby("code", sort=False):
    r = g[(g["time"] >= start) & (g["time"] <= end)].sort_values("time")
    if r.empty:
        continue
    first, last = r["close"].iloc[0], r["close"].iloc[-1]
    high, low = r["high"].max(), r["low"].min()
    change = (last - first) / first * 100 if first >= 1e-6 else 0.0
    amplitude = abs(high - low) / low * 100 if low != 0 else 0.0
    for field, text in ((12, "%.2f" % first), (16, "%.2f" % last), (14, "%.2f" % high), (15, "%.2f" % low),
                        (42, "%.2f%%" % change), (43, "%.2f%%" % amplitude)):
        print(code, field, text)
