#!/usr/bin/python3
"""Range texts from day bars adjusted forward by difference, computed with
pandas: reads the stored day bars (time, open, high, low, close, volume,
amount), the ex-rights events (time, bonus, rights, price, dividend) and the
ranges (from, to) the test wrote, and prints "from to field text" for the
start close (12), last close (16), highest (14), lowest (15), change (41),
change percent (42), amplitude (43), amplitude value (65), volume (17) and
amount (18).

Forward by difference, event by event from the latest: every bar before the
event's China day takes (price + rights price x rights - dividend) / (1 +
bonus + rights); volume and amount stay as stored.
"""
import sys

import pandas as pd

CHINA = 8 * 3600


def china_day(t):
    return (t + CHINA) // 86400


def with_unit(value, volume):
    """10^4 and 10^8 units: 亿 without decimals past 10^10, 亿 from 10^8, 万
    above 10^6 for volumes and always for amounts."""
    if value > 1e10:
        return "%.0f亿" % (value / 1e8)
    if value > 1e8:
        return "%.2f亿" % (value / 1e8)
    if volume and value <= 1e6:
        return "%.0f" % value
    return "%.0f万" % (value / 1e4)


bars = pd.read_csv(sys.argv[1])
events = pd.read_csv(sys.argv[2])
ranges = pd.read_csv(sys.argv[3])
bars = bars.sort_values("time").reset_index(drop=True)
prices = ["open", "high", "low", "close"]
for _, e in events.sort_values("time", ascending=False).iterrows():
    before = china_day(bars["time"]) < china_day(int(e["time"]))
    if not before.any() or china_day(int(e["time"])) > china_day(int(bars["time"].iloc[-1])):
        continue
    m = 1 + e["bonus"] + e["rights"]
    c = e["price"] * e["rights"] - e["dividend"]
    bars.loc[before, prices] = (bars.loc[before, prices] + c) / m

for _, rg in ranges.iterrows():
    r = bars[(bars["time"] >= rg["from"]) & (bars["time"] <= rg["to"])]
    first, last = r["close"].iloc[0], r["close"].iloc[-1]
    high = max(first, r["high"].max())
    low = min(first, r["low"].min())
    change = (last - first) / first * 100 if first >= 1e-6 else 0.0
    amplitude = abs(high - low) / low * 100 if low != 0 else 0.0
    for field, text in ((12, "%.2f" % first), (16, "%.2f" % last), (14, "%.2f" % high), (15, "%.2f" % low),
                        (41, "%.2f" % (last - first)), (42, "%.2f%%" % change), (43, "%.2f%%" % amplitude),
                        (65, "%.2f" % abs(high - low)), (17, with_unit(r["volume"].sum(), True)),
                        (18, with_unit(r["amount"].sum(), False))):
        print(int(rg["from"]), int(rg["to"]), field, text)
