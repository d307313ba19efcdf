#!/usr/bin/env python3
# Simple moving averages of closes, computed independently of the program:
# reads one close per line from the first file and writes, for each window
# given after the output file, one line "N v0 v1 ..." with "nan" where fewer
# than N closes are there yet. Used by the price pane tests.
import math
import sys


def main():
    closes = [float(line) for line in open(sys.argv[1]) if line.strip()]
    with open(sys.argv[2], "w") as out:
        for n in (int(a) for a in sys.argv[3:]):
            values = []
            for i in range(len(closes)):
                if i + 1 < n:
                    values.append(math.nan)
                else:
                    values.append(math.fsum(closes[i + 1 - n:i + 1]) / n)
            out.write(str(n) + " " + " ".join(repr(v) for v in values) + "\n")


if __name__ == "__main__":
    main()
