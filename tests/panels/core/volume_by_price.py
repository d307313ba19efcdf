#!/usr/bin/env python3
# The day's volume by price and the running average price of a tick list,
# computed independently of the program with pandas. The input holds one
# tick a line: price and cumulative volume. Each tick's own volume is the
# difference to the tick before (the first tick's is its cumulative volume).
# Output: the levels, highest price first, as "price volume percent" lines,
# a line "--", then one running average a line (0 while the volume so far
# is not above 1).
import sys

import pandas as pd


def main():
    ticks = pd.read_csv(sys.argv[1], sep=" ", header=None, names=["price", "cumulative"], dtype="float32")
    own = ticks["cumulative"].astype("float64").diff()
    own.iloc[0] = ticks["cumulative"].iloc[0]
    frame = pd.DataFrame({"price": ticks["price"].astype("float64"), "own": own})
    levels = frame.groupby("price")["own"].sum().sort_index(ascending=False)
    total = float(ticks["cumulative"].iloc[-1])
    volume_so_far = frame["own"].cumsum()
    amount_so_far = (frame["price"] * frame["own"]).cumsum()
    averages = (amount_so_far / volume_so_far).where(volume_so_far > 1, 0.0)
    with open(sys.argv[2], "w") as out:
        for price, volume in levels.items():
            percent = volume / total * 100 if total > 0 else 0.0
            out.write(f"{price!r} {volume!r} {percent!r}\n")
        out.write("--\n")
        for a in averages:
            out.write(f"{a!r}\n")


if __name__ == "__main__":
    main()
