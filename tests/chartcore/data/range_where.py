#!/usr/bin/env python3
# The value range of a drawing function over the visible bars where its
# condition holds, written from the description of the algorithm and
# independent of the program: the range starts from the value at
# k0 = max(from, the first valid bars of both series) whatever the
# condition there, and the later bars up to `to` where the condition holds
# (|c| >= 1) widen it; it is a range only when at least one later bar did.
# Reads cases "from to firstValues firstCondition n v0..v(n-1) c0..c(n-1)",
# writes "max min" per case, or "none".
import sys

import numpy as np
import pandas as pd


def range_where(frm, to, first_v, first_c, values, cond):
    n = len(values)
    if first_v < 0 or first_c < 0 or to >= n:
        return None
    k0 = max(frm, first_v, first_c)
    if k0 > to:
        return None
    later = pd.DataFrame({"v": values[k0 + 1:to + 1], "c": cond[k0 + 1:to + 1]})
    later = later[(later.c.abs() >= 1) & np.isfinite(later.v)]
    if later.empty:
        return None
    seed = values[k0]
    hi, lo = later.v.max(), later.v.min()
    if np.isfinite(seed):
        hi, lo = max(hi, seed), min(lo, seed)
    return np.float32(hi), np.float32(lo)


def main():
    with open(sys.argv[1]) as cases, open(sys.argv[2], "w") as out:
        for line in cases:
            f = line.split()
            if not f:
                continue
            frm, to, first_v, first_c, n = (int(x) for x in f[:5])
            values = np.array([float(x) for x in f[5:5 + n]], dtype=np.float32)
            cond = np.array([float(x) for x in f[5 + n:5 + 2 * n]], dtype=np.float32)
            r = range_where(frm, to, first_v, first_c, values, cond)
            out.write("none\n" if r is None else "%.9g %.9g\n" % r)


if __name__ == "__main__":
    main()
