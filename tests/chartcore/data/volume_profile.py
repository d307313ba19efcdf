#!/usr/bin/env python3
# Volume by price computed independently with numpy: rows of one price step
# from the lowest low; each bar's volume spread evenly over the rows its range
# covers; in mode 3 every row is multiplied by (n - 1) / n before each bar is
# added, in bar order, exactly as the rule reads.
# Arguments: bars file ("high low volume" a line), output file, mode, rows.
import sys

import numpy as np


def main():
    bars = np.loadtxt(sys.argv[1], dtype=np.float64, ndmin=2)
    mode = int(sys.argv[3])
    rows = int(sys.argv[4])
    high, low, volume = bars[:, 0], bars[:, 1], bars[:, 2]
    lowest = low.min()
    step = (high.max() - lowest) / rows
    profile = np.zeros(rows + 1)
    n = len(bars)
    for h, l, v in zip(high, low, volume):
        span = max(int((h - l) / step) + 1, 1)
        start = int((l - lowest) / step)
        span = min(span, rows + 1 - start)
        if mode == 3:
            profile *= (n - 1) / n
        profile[start:start + span] += v / span
    np.savetxt(sys.argv[2], profile, fmt="%.9g")


if __name__ == "__main__":
    main()
