#!/usr/bin/env python3
# The index long/short line of the intraday chart, computed independently of
# the program with pandas: fast = ewm(alpha=0.5), slow = ewm(alpha=1/6) of
# the closes (no adjustment, first value the first close), value =
# (2 (fast - slow) / slow + 1) x base, the first value base itself.
# Arguments: the closes file (one a line), the output file, the base.
import sys

import pandas as pd


def main():
    closes = pd.Series([float(line) for line in open(sys.argv[1]) if line.strip()], dtype="float64")
    base = float(sys.argv[3])
    fast = closes.ewm(alpha=0.5, adjust=False).mean()
    slow = closes.ewm(alpha=1 / 6, adjust=False).mean()
    values = (2 * (fast - slow) / slow + 1) * base
    values.iloc[0] = base
    with open(sys.argv[2], "w") as out:
        out.write("\n".join(repr(v) for v in values) + "\n")


if __name__ == "__main__":
    main()
