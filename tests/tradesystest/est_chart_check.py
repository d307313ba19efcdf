#!/usr/bin/python3
"""Independent check of the evaluation charts' figures.

argv[1]: CSV of trade actions (time,kind,price,shares,profit); argv[2]: JSON
with the test period (start, end, investment) and what the program worked
out (cumulative per day, half range, histogram). The cumulative profit is a
pandas groupby of the closes by day and a cumulative sum over every day; the
histogram counts numpy's truncation toward zero of each return.
"""
import json
import sys

import numpy as np
import pandas as pd

trades = pd.read_csv(sys.argv[1])
expected = json.load(open(sys.argv[2]))
start, end = expected["start"], expected["end"]
periods = (end - start) // 86400 + 1
closes = trades[~trades["kind"].isin([0, 2])].copy()
day = ((closes["time"] - start) // 86400).clip(lower=0, upper=periods - 1)
closes["day"] = day
per_day = closes.groupby("day")["profit"].sum().reindex(range(periods), fill_value=0.0)
cumulative = per_day.cumsum().to_numpy()
returns = (closes["profit"] / (closes["shares"].abs() * closes["price"]) * 100.0).to_numpy(dtype=np.float32)
largest = max(float(np.abs(returns).max()), np.finfo(np.float32).tiny)
half = int(np.trunc(np.float32(largest) * np.float32(0.1) + np.float32(1.0))) * 10
buckets = np.trunc(returns).astype(int) + half
histogram = np.bincount(buckets, minlength=2 * half)

errors = []
if not np.allclose(cumulative, np.array(expected["cumulative"]), rtol=1e-4, atol=0.05):
    worst = int(np.argmax(np.abs(cumulative - np.array(expected["cumulative"]))))
    errors.append(f"cumulative differs at day {worst}: {cumulative[worst]} vs {expected['cumulative'][worst]}")
if half != expected["halfRange"]:
    errors.append(f"half range {half} vs {expected['halfRange']}")
elif histogram.tolist() != expected["histogram"]:
    errors.append(f"histogram {histogram.tolist()} vs {expected['histogram']}")
print("\n".join(errors) if errors else "agree")
sys.exit(1 if errors else 0)
