#!/usr/bin/python3
"""Block points of the star field computed independently with pandas.

Reads the members the test wrote (one line per block membership: block,
code, price, change, float shares, total shares, finance value), the closes
of each security (code, then the closes) and the block names, and prints
"case block axis value" (or "none") for each case of the test's table, and
"rise block up/members" for each block.
"""
import sys

import numpy as np
import pandas as pd

members = pd.read_csv(sys.argv[1])
closes = {}
with open(sys.argv[2]) as f:
    for line in f:
        parts = line.strip().split(",")
        closes[parts[0]] = pd.Series([float(v) for v in parts[1:]], dtype="float32")
blocks = [line.strip() for line in open(sys.argv[3], encoding="utf-8") if line.strip()]

# The last three-bar mean of the closes: line B of "A:MA(C,5);B:MA(C,3);".
members["ma3"] = [float(closes[c].rolling(3).mean().iloc[-1]) for c in members["code"]]


def weighted(weights):
    def rule(g, column):
        w = g[weights]
        return float(np.average(g[column], weights=w)) if w.sum() > 1.1754944e-38 else None
    return rule


RULES = {
    "mean": lambda g, c: g[c].mean(),
    "median": lambda g, c: g[c].median(),
    "sum": lambda g, c: g[c].sum(),
    "max": lambda g, c: g[c].max(),
    "float_weighted": weighted("float"),
    "total_weighted": weighted("total"),
}

# case: (X column, X rule), (Y column, Y rule), as the test's table defines them.
CASES = [
    (("price", "float_weighted"), ("change", "mean")),  # the standard items 加权均价, 平均涨幅
    (("price", "median"), ("fin", "sum")),              # quote field DYNAINFO(7), finance field 458
    (("ma3", "max"), ("price", "total_weighted")),      # formula line B, quote field DYNAINFO(7)
]

for case, axes in enumerate(CASES):
    for block in blocks:
        g = members[members["block"] == block]
        for axis, (column, rule) in enumerate(axes):
            v = RULES[rule](g, column) if len(g) else None
            none = v is None or np.isnan(v)
            print(case, block, axis, "none" if none else repr(float(v)))

for block in blocks:
    g = members[members["block"] == block]
    print("rise", block, "%d/%d" % (int((g["change"] > 1.1754944e-38).sum()), len(g)))
