#!/usr/bin/python3
"""Block values of the sector-analysis test computed independently with
pandas: reads the members the test wrote (one line per block membership)
and prints "block item value" per block and item, or "block item none".

Columns: block, code, price, change, float shares, total shares, has value
(0 for a security whose formula gives no value: it is left out).
"""
import sys

import numpy as np
import pandas as pd

df = pd.read_csv(sys.argv[1])
df = df[df["has"] == 1]
blocks = [line.strip() for line in open(sys.argv[2], encoding="utf-8") if line.strip()]


def weighted(values, weights):
    return float(np.average(values, weights=weights)) if weights.sum() > 1.1754944e-38 else None


# (item, column, rule) as the test's object holds them.
ITEMS = [
    (0, "price", lambda g: weighted(g["price"], g["float"])),
    (1, "change", lambda g: g["change"].mean()),
    (2, "price", lambda g: g["price"].median()),
    (3, "change", lambda g: g["change"].var(ddof=0)),
    (4, "change", lambda g: g["change"].std(ddof=0)),
    (5, "price", lambda g: g["price"].max()),
    (6, "price", lambda g: g["price"].nsmallest(3).sum() if len(g) > 3 else g["price"].sum()),
    (7, "price", lambda g: weighted(g["price"], g["total"])),
    (8, "change", lambda g: g["change"].min()),
]

for block in blocks:
    g = df[df["block"] == block]
    for item, _, rule in ITEMS:
        v = rule(g) if len(g) else None
        print(block, item, "none" if v is None or (isinstance(v, float) and np.isnan(v)) else repr(float(v)))
