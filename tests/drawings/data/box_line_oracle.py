#!/usr/bin/env python3
# Independent figures of a box line over a range of bars, with pandas.
#   box_line_oracle.py bars.csv float_shares first last
# bars.csv: open,high,low,close,volume a line (no header). The range is
# first..last in either order. Prints the statistics text of the box line:
# bars, turnover (volume sum over the float shares, in percent), change of
# the last close from the close before the range (the open for bar 0),
# amplitude (highest over lowest), the volume-weighted and the plain mean
# close; then a second line with the highest high and the lowest low.
import sys

import pandas

bars = pandas.read_csv(sys.argv[1], header=None, names=["open", "high", "low", "close", "volume"])
shares = float(sys.argv[2])
a, b = sorted((int(sys.argv[3]), int(sys.argv[4])))
r = bars.iloc[a:b + 1]
base = bars["close"].iloc[a - 1] if a > 0 else bars["open"].iloc[a]
high, low = r["high"].max(), r["low"].min()
turnover = r["volume"].sum() / shares * 100 if shares > 0 else 0.0
change = (r["close"].iloc[-1] - base) / base * 100
amplitude = (high - low) / low * 100
weighted = (r["close"] * r["volume"]).sum() / r["volume"].sum()
print("周期:%d 换:%.0f%% 涨:%.1f%% 振:%.1f%% 权均:%.2f 均:%.2f"
      % (len(r), turnover, change, amplitude, weighted, r["close"].mean()))
print("%.2f %.2f" % (high, low))
