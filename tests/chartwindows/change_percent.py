#!/usr/bin/env python3
# The change percentage a K-line cell's caption shows, computed with pandas:
# the last close against the close before it. Argument: the closes file (one
# a line). Prints the percentage.
import sys

import pandas as pd


def main():
    closes = pd.Series([float(line) for line in open(sys.argv[1]) if line.strip()], dtype="float64")
    print(repr(closes.pct_change().iloc[-1] * 100))


if __name__ == "__main__":
    main()
