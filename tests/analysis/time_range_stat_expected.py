#!/usr/bin/python3
"""The period statistics of the period statistics test computed with pandas:
reads the bars (time, open, high, low, close, volume) and the case lines
(name, first, last, float lots) and prints "name open weighted turnover
amplitude change_percent" with two decimals, as the window shows them."""
import sys

import pandas as pd

bars = pd.read_csv(sys.argv[1])
cases = pd.read_csv(sys.argv[1] + ".cases")
for _, c in cases.iterrows():
    first, last, lots = int(c["first"]), int(c["last"]), float(c["lots"])
    r = bars.iloc[first:last + 1]
    base = bars["close"].iloc[first - 1] if first > 0 else bars["open"].iloc[first]
    volume = r["volume"].sum()
    weighted = (r["close"] * r["volume"]).sum() / volume if volume > 0 else r["close"].mean()
    turnover = volume / lots * 100 if lots > 0 else 0.0
    low, high = r["low"].min(), r["high"].max()
    amplitude = (high - low) / low * 100
    change = (r["close"].iloc[-1] - base) / base * 100
    print(c["name"], "%.2f" % base, "%.2f" % weighted, "%.2f%%" % turnover, "%.2f" % amplitude, "%.2f%%" % change)
