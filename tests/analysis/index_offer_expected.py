#!/usr/bin/python3
"""Index contributions of the total-share weighting computed with pandas:
reads a CSV of code, prev, last, shares and the index's previous close as
the second argument; prints per code (ranked from the most negative
contribution) "code contribution weight rank"."""
import sys

import pandas as pd

members = pd.read_csv(sys.argv[1], dtype={"code": str})
index_prev = float(sys.argv[2])
base = (members["prev"] * members["shares"]).sum()
members["contribution"] = members["shares"] * (members["last"] - members["prev"]) * index_prev / base
members["weight"] = members["shares"] / members["shares"].sum()
members = members.sort_values("contribution", kind="stable").reset_index(drop=True)
members["rank"] = members.index + 1
for _, m in members.iterrows():
    print(m["code"], repr(float(m["contribution"])), repr(float(m["weight"])), int(m["rank"]))
