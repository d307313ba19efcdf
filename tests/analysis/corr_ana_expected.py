#!/usr/bin/python3
"""The pair values of the correlation analysis test computed with numpy and
pandas: reads the bars the test wrote (code, time, close) and a window N,
and prints "main other value" for every ordered pair: the correlation of the
main security's last N closes with the other's closes carried onto the
main's dates (the last close at or before each date), "nan" when the other
has no bar at or before the first of those dates or the two do not overlap
at all."""
import sys

import numpy as np
import pandas as pd

np.seterr(all="ignore")

bars = pd.read_csv(sys.argv[1])
n = int(sys.argv[2])
series = {code: g.set_index("time")["close"].sort_index() for code, g in bars.groupby("code", sort=False)}
for main, m in series.items():
    dates = m.index[-n:]
    for other, o in series.items():
        if o.index[-1] < m.index[0] or o.index[0] > m.index[-1]:
            print(main, other, "nan")
            continue
        carried = o.reindex(m.index, method="ffill").loc[dates]
        if len(dates) < n or carried.isna().any():
            print(main, other, "nan")
            continue
        print(main, other, "%.9f" % np.corrcoef(m.loc[dates].to_numpy(), carried.to_numpy())[0, 1])
