#!/usr/bin/python3
"""Independent computation of period mode's combined hits.

Writes data/period_groups_expected.txt: day bars (China 15:00 closes on
weekdays, with ties), then a table of cases: groups of close tests (> or <
a bound), each group's conditions joined by AND or OR, the groups joined by
AND or OR, a date window, and the analysis period (day or week: a week runs
from Sunday 00:00 UTC). For each case the hit times the screening should give
(distinct, in time order), from pandas boolean frames grouped by the period.
The C++ test reads the file and needs no Python.

Run:  /usr/bin/python3 tests/screening/period_groups_expected.py > tests/screening/data/period_groups_expected.txt
"""
import numpy as np
import pandas as pd

rng = np.random.default_rng(20261217)
first = pd.Timestamp("2023-01-02 15:00", tz="Asia/Shanghai")
days = pd.bdate_range(first, periods=220, tz="Asia/Shanghai", normalize=False)
times = (days.tz_convert("UTC").asi8 // 10**9).astype(np.int64)
close = np.round(rng.uniform(40, 60, len(days)) * 2) / 2  # halves: ties with the bounds
bars = pd.DataFrame({"time": times, "close": close})
bars["week"] = pd.to_datetime(bars["time"], unit="s").dt.to_period("W-SAT")  # UTC weeks
bars["day"] = pd.to_datetime(bars["time"], unit="s", utc=True).dt.tz_convert("Asia/Shanghai").dt.date


def window(kind):
    """A window's ends: on bars, or on a Saturday (no bar)."""
    i, j = sorted(rng.choice(len(days), 2, replace=False))
    start, end = int(times[i]), int(times[j])
    if kind == "weekend":
        start -= 86400 * ((days[i].weekday() + 2) % 7 or 7)  # the Saturday before
        end += 86400 * (5 - days[j].weekday())                # the Saturday after
    return start, end


def case_hits(groups, all_groups, start, end, period):
    inside = bars[(bars.time >= start) & (bars.time <= end)]
    key = inside["week" if period == 9 else "day"]
    hit_sets = []
    for all_of, conds in groups:
        tests = [(inside.close > v) if op == ">" else (inside.close < v) for op, v in conds]
        if all_of:
            hit_sets.append(inside[pd.concat(tests, axis=1).all(axis=1).values])
        else:
            # OR lists one condition's hits after another's, so the first
            # time of a period in that list is the one a later group meets.
            hit_sets.append(pd.concat([inside[t.values] for t in tests]))
    # Groups: AND keeps the first group's times whose period every other
    # group hits; OR adds a later group's first listed time of each period
    # no earlier time covers.
    result = hit_sets[0]
    for h in hit_sets[1:]:
        if all_groups:
            result = result[result[key.name].isin(set(h[key.name]))]
        else:
            extra = h[~h[key.name].isin(set(result[key.name]))].drop_duplicates(key.name)
            result = pd.concat([result, extra])
    return sorted(set(int(t) for t in result.time))


cases = []
for n_groups in (1, 2, 3):
    for all_groups in (1, 0):
        for period in (8, 9):
            for wkind in ("bars", "weekend"):
                groups = []
                for g in range(n_groups):
                    all_of = int(rng.integers(0, 2))
                    conds = [(">" if rng.integers(0, 2) else "<", float(np.round(rng.uniform(42, 58) * 2) / 2))
                             for _ in range(int(rng.integers(1, 4)))]
                    groups.append((all_of, conds))
                start, end = window(wkind)
                cases.append((groups, all_groups, start, end, period))

print(f"bars {len(bars)}")
for t, c in zip(bars.time, bars.close):
    print(int(t), repr(float(c)))
print(f"cases {len(cases)}")
for groups, all_groups, start, end, period in cases:
    hits = case_hits(groups, all_groups, start, end, period)
    print(f"case {all_groups} {start} {end} {period} {len(groups)}")
    for all_of, conds in groups:
        print(f"group {all_of} {len(conds)} " + " ".join(f"{op} {v!r}" for op, v in conds))
    print(f"hits {len(hits)} " + " ".join(str(t) for t in hits))
