# The formula axis of the star field ("A:MA(C,5);"): the last five-day mean of
# each security's closes. Reads the closes as CSV (one security a line) and
# prints one value a line.
import sys

import pandas as pd

with open(sys.argv[1]) as f:
    for line in f:
        closes = pd.Series([float(v) for v in line.strip().split(",")], dtype="float32")
        print("%.6f" % closes.rolling(5).mean().iloc[-1])
