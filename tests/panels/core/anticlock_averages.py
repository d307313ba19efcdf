#!/usr/bin/env python3
# The anti-clock curve's averages computed independently with pandas: the
# rolling mean of N closes and of N volumes.
# argv: bars file ("close volume" a line), N, output file. Output: one line
# per bar "i price volume" for the bars where the mean exists.
import sys

import pandas as pd

bars = pd.read_csv(sys.argv[1], sep=" ", header=None, names=["close", "volume"])
n = int(sys.argv[2])
price = bars["close"].rolling(n).mean()
volume = bars["volume"].rolling(n).mean()
with open(sys.argv[3], "w") as out:
    for i in range(len(bars)):
        if pd.notna(price[i]):
            out.write(f"{i} {price[i]:.9g} {volume[i]:.9g}\n")
