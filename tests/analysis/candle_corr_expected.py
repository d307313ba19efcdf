#!/usr/bin/python3
"""Pearson coefficients of the candle similarity test computed with numpy:
reads lines "name a0 a1 ... | b0 b1 ..." of f32 values and prints
"name coefficient" (nan when a series is flat)."""
import sys

import numpy as np

with open(sys.argv[1]) as f:
    for line in f:
        name, rest = line.split(" ", 1)
        left, right = rest.split("|")
        a = np.array(left.split(), dtype=np.float32).astype(np.float64)
        b = np.array(right.split(), dtype=np.float32).astype(np.float64)
        if a.std() == 0 or b.std() == 0:
            print(name, "nan")
        else:
            print(name, "%.9f" % np.corrcoef(a, b)[0, 1])
