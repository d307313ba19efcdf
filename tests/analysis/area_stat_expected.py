#!/usr/bin/python3
"""Area statistics of the area-statistics test computed with pandas: reads
the day bars the test wrote (time, open, close) and prints one line
"start end" per run of consecutive bars where the condition held, for
  above: close above its 5-bar average (no run before the average exists),
  rising: close above open (a true/false line, any positive value holds).
The condition's name is the second argument.
"""
import sys

import pandas as pd

bars = pd.read_csv(sys.argv[1])
if sys.argv[2] == "above":
    held = bars["close"] > bars["close"].rolling(5).mean()
else:
    held = bars["close"] > bars["open"]
held = held.fillna(False).astype(bool)
# A new run starts where the condition turns true; each run keeps its group.
starts = held & ~held.shift(1, fill_value=False)
group = starts.cumsum()
for _, run in bars[held].groupby(group[held]):
    print(int(run["time"].iloc[0]), int(run["time"].iloc[-1]))
