#!/usr/bin/env python3
# The TPO columns of a bar list, worked out independently of the program:
# the periods from Python's datetime in China time (half days split at noon,
# days, weeks from Monday with the Saturday in the week of the Monday
# before), newest first up to the maximum columns, and each price row's
# letters after the push to the left from a pandas count of the bars that
# cover the row (in time order).
#
# Input: a first line "mode maxcolumns rangelow grid rows", then one bar a
# line "time open high low close". Output: for each column, oldest first, a
# line "column FIRST LAST" (indices into the bars) and one line per row
# "ROW LETTERS", the letter of the column's last bar followed by '*' in the
# row of its close.
import sys
from datetime import datetime, timedelta
from zoneinfo import ZoneInfo

import numpy as np
import pandas as pd

CHINA = ZoneInfo("Asia/Shanghai")


def letter(k):
    if k < 26:
        return chr(ord("A") + k)
    if k < 52:
        return chr(ord("a") + k - 26)
    return "z"


def row_of(price, low, grid):
    q = np.float32(np.float32(price) - np.float32(low)) / np.float32(grid)
    return int(min(max(int(np.trunc(q)), 0), 199))


def main():
    with open(sys.argv[1]) as f:
        head = f.readline().split()
        mode, most = int(head[0]), int(head[1])
        low, grid, rows = np.float32(head[2]), np.float32(head[3]), int(head[4])
        bars = pd.DataFrame([[float(v) for v in line.split()] for line in f if line.strip()],
                            columns=["time", "open", "high", "low", "close"])
    when = [datetime.fromtimestamp(int(t), CHINA) for t in bars["time"]]
    bars["date"] = [w.date() for w in when]
    if mode == 2:
        bars["period"] = [w.date() - timedelta(days=w.weekday()) for w in when]
    elif mode == 1:
        bars["period"] = bars["date"]
    else:
        bars["period"] = [(w.date(), w.hour >= 12) for w in when]
    columns = []
    counted = 0
    if mode == 0:
        for day in sorted(set(bars["date"]), reverse=True):
            for afternoon in (True, False):
                if counted >= most:
                    break
                part = bars.index[bars["period"] == (day, afternoon)]
                if len(part):
                    columns.append(list(part))
                counted += 1
    else:
        for key in sorted(set(bars["period"]), reverse=True):
            if counted >= most:
                break
            columns.append(list(bars.index[bars["period"] == key]))
            counted += 1
    columns.reverse()
    with open(sys.argv[2], "w") as out:
        for idx in columns:
            out.write(f"column {idx[0]} {idx[-1]}\n")
            col = bars.loc[idx].reset_index(drop=True)
            lows = [row_of(v, low, grid) for v in col["low"]]
            highs = [row_of(v, low, grid) for v in col["high"]]
            close_row = row_of(col["close"].iloc[-1], low, grid)
            cover = pd.DataFrame([(r, k) for k in range(min(len(col), 200)) for r in range(lows[k], highs[k] + 1)],
                                 columns=["row", "bar"])
            counts = cover.groupby("row")["bar"].count()
            for r in range(rows):
                covering = sorted(cover.loc[cover["row"] == r, "bar"])
                assert len(covering) == counts.get(r, 0)
                text = ""
                for k in covering:
                    text += letter(k)
                    if k == len(col) - 1 and r == close_row:
                        text += "*"
                out.write(f"{r} {text}\n")


main()
