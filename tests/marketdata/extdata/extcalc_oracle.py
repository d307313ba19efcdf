#!/usr/bin/python3
"""Independent figures for the extended-data calculations, with pandas and
numpy:

    extcalc_oracle.py INPUT.json

INPUT holds {"mode": "rank"|"stat"|"exrights", ...}; the answer is printed as
its numbers in order, separated by blanks.

rank:     {"series": [[[day, value], ...], ...], "form": 0|1}
          -> the ranked values, series by series (pandas rank(method='first'))
stat:     {"series": ..., "weights": [...], "method": 0..5, "fill": 0|1}
          -> [[day, value], ...] over the union of days (groupby per day,
             forward fill per security for fill 0)
exrights: {"values": [...], "first": f, "bar_days": [...],
           "events": [[day, bonus, rights, price, dividend], ...], "treatment": 1|2}
          -> the adjusted values (numpy)
"""

import json
import sys

import numpy as np
import pandas as pd


def rank(inp):
    rows = []
    for s, series in enumerate(inp["series"]):
        for k, (day, value) in enumerate(series):
            rows.append((s, k, day, value))
    df = pd.DataFrame(rows, columns=["s", "k", "day", "value"])
    # Ties broken by arrival order, as the sort of collected values may be.
    r = df.groupby("day")["value"].rank(method="first") - 1
    n = df.groupby("day")["value"].transform("count")
    if inp["form"] == 0:
        out = np.where(n > 1, r / (n - 1).clip(lower=1) * 1000.0, 0.0)
    else:
        out = np.where(n > 1, r, 0.0)
    df["rank"] = out
    return [[float(df[(df.s == s) & (df.k == k)]["rank"].iloc[0]) for k in range(len(series))]
            for s, series in enumerate(inp["series"])]


def stat(inp):
    frames = []
    for s, series in enumerate(inp["series"]):
        for day, value in series:
            frames.append((s, day, value))
    df = pd.DataFrame(frames, columns=["s", "day", "value"])
    wide = df.pivot_table(index="day", columns="s", values="value", aggfunc="last").sort_index()
    if inp["fill"] == 0:
        wide = wide.ffill()
    method = inp["method"]
    w = pd.Series({s: (x if x >= np.finfo(np.float32).tiny else 1.0) for s, x in enumerate(inp["weights"])})
    if method == 0:
        res = wide.sum(axis=1, min_count=1)
    elif method == 1:
        res = wide.mean(axis=1)
    elif method in (2, 3):
        ww = wide.notna().mul(w[wide.columns], axis=1)
        res = wide.mul(w[wide.columns], axis=1).sum(axis=1) / ww.sum(axis=1)
    elif method == 4:
        res = wide.max(axis=1)
    else:
        res = wide.min(axis=1)
    return [[int(d), float(v)] for d, v in res.items()]


def exrights(inp):
    v = np.array(inp["values"], dtype=np.float64)
    days = np.array(inp["bar_days"])
    f = inp["first"]
    for day, bonus, rights, price, dividend in reversed(inp["events"]):
        if day > days[-1]:
            continue
        factor = 1 + bonus + rights
        offset = price * rights - dividend
        before = (np.arange(len(v)) >= f) & (days < day)
        # The event must have a bar before it past the first valid one.
        i = np.searchsorted(days, day, side="right") - 1
        if i < 1 or i <= f:
            continue
        if inp["treatment"] == 1:
            v[before] = (v[before] + offset) / factor
        else:
            v[before] = v[before] * factor
    return [float(x) for x in v]


def main():
    inp = json.load(open(sys.argv[1], encoding="utf-8"))
    out = {"rank": rank, "stat": stat, "exrights": exrights}[inp["mode"]](inp)
    flat = []

    def walk(x):
        if isinstance(x, list):
            for y in x:
                walk(y)
        else:
            flat.append(repr(float(x)))

    walk(out)
    print(" ".join(flat))


if __name__ == "__main__":
    main()
