#!/usr/bin/python3
"""Range statistics of the range-statistics test computed with pandas: reads
the day bars the test wrote (code, time, open, high, low, close, volume,
amount and the security's float lots) and the range, and prints "code field
text" for the start close (12), last close (16), highest (14), lowest (15),
change (41), change percent (42), amplitude (43), volume (17) and amount
(18) with their 万/亿 units, and turnover (54).
"""
import sys

import pandas as pd



def with_unit(value, volume):
    """10^4 and 10^8 units: 亿 from 10^8 (no decimals past 10^14), 万 above
    10^6 for volumes and always for amounts."""
    if value > 1e14:
        return "%.0f亿" % (value / 1e8)
    if value > 1e8:
        return "%.2f亿" % (value / 1e8)
    if volume and value <= 1e6:
        return "%.0f" % value
    return "%.0f万" % (value / 1e4)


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
    volume, amount, lots = r["volume"].sum(), r["amount"].sum(), r["lots"].iloc[0]
    turnover = volume / lots if lots > 0 else 0.0
    for field, text in ((12, "%.2f" % first), (16, "%.2f" % last), (14, "%.2f" % high), (15, "%.2f" % low),
                        (41, "%.2f" % (last - first)), (42, "%.2f%%" % change), (43, "%.2f%%" % amplitude),
                        (17, with_unit(volume, True)), (18, with_unit(amount, False)), (54, "%.2f%%" % turnover)):
        print(code, field, text)
