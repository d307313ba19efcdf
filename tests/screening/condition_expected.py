#!/usr/bin/python3
"""Independent computation of the condition tests' expected results.

Writes data/condition_expected.txt: a series and two bound lines (float32,
with NaN and ties), then for each operator, bound form and window of bars
back the result every bar from..to should get (-1: left untouched), from
pandas shift and rolling operations on the operator rules; and the same for
true/false lines and for range statistics over a bar list. The C++ test
reads the file and needs no Python.

Run:  /usr/bin/python3 tests/screening/condition_expected.py > tests/screening/data/condition_expected.txt
"""
import numpy as np
import pandas as pd

FLT_MIN = np.float32(1.1754944e-38)
TOL = np.float32(1e-6)
rng = np.random.default_rng(20261216)
N = 160
FROM, TO = 12, 150


def f32(a):
    return np.asarray(a, dtype=np.float32)


def series(first):
    v = f32(np.round(rng.uniform(0, 20, N) * 2) / 2)  # halves: many ties
    v[rng.integers(first, N, 4)] = np.nan
    v[:first] = 999.0  # no meaning before the first valid bar
    return v, first


s, s_first = series(5)
lines = [series(3), series(8)]


def fmt(v):
    return " ".join("nan" if np.isnan(x) else repr(float(x)) for x in v)


def direct(op, v1, v2, flag1, flag2):
    """Per bar 1/0 where the test can be evaluated, -1 elsewhere."""
    S = pd.Series(s)
    lo = pd.Series(lines[int(v1)][0]) if flag1 else pd.Series(np.full(N, v1, np.float32))
    lo_first = lines[int(v1)][1] if flag1 else 0
    two = op in (3, 6, 7)
    hi = pd.Series(lines[int(v2)][0]) if (two and flag2) else pd.Series(np.full(N, v2, np.float32))
    hi_first = lines[int(v2)][1] if (two and flag2) else 0
    if op in (0, 1, 2):
        start = max(lo_first, s_first)
        b = lo
        if op == 0:
            r = S > b
        elif op == 1:
            r = S < b
        else:
            d = (S - b).abs().astype(np.float32)
            scale = np.maximum(S.abs(), b.abs()).astype(np.float32)
            r = (d < FLT_MIN) | (d <= (TOL * scale).astype(np.float32))
    elif op == 3:
        start = max(lo_first, hi_first, s_first)
        r = (lo <= S) & (S <= hi)
    elif op in (4, 5):
        start = max(s_first + 1, lo_first + 1 if flag1 else 0)
        if op == 4:
            r = (S.shift(1) < lo.shift(1)) & (S >= lo)
        else:
            r = (S.shift(1) > lo.shift(1)) & (S <= lo)
    else:
        k = int(v1 + 0.1)
        start = max(s_first + k, hi_first + k if flag2 else 0)
        below = pd.Series(True, index=S.index)
        for j in range(1, k + 1):
            below &= (S.shift(j) < hi.shift(j)) if op == 6 else (S.shift(j) > hi.shift(j))
        r = below & ((S >= hi) if op == 6 else (S <= hi))
    out = np.where(r.fillna(False).to_numpy(), 1, 0)
    out[:start] = -1
    return out


def window(d, near, far):
    out = np.full(N, -1)
    for i in range(max(FROM, s_first + near), TO + 1):
        a, b = max(i - far, s_first), i - near
        if a <= b and (d[a:b + 1] == 1).any():
            out[i] = 1
    return out


print("series", s_first, fmt(s))
for v, first in lines:
    print("line", first, fmt(v))
cases = []
for op in range(8):
    for flag1 in (0, 1):
        for flag2 in (0, 1):
            if op in (6, 7) and flag1:
                continue  # value 1 is the bar count there
            if op not in (3, 6, 7) and flag2:
                continue
            v1 = 0.0 if flag1 else 10.0
            if op in (6, 7):
                v1 = 3.0
            v2 = 1.0 if flag2 else 14.0
            for near, far in ((0, 0), (1, 3), (0, 5), (2, 2)):
                d = direct(op, v1, v2, flag1, flag2)
                if far < 1:
                    exp = np.full(N, -1)
                    exp[FROM:TO + 1] = d[FROM:TO + 1]
                else:
                    exp = window(d, near, far)
                print("case", op, v1, v2, flag1, flag2, near, far, FROM, TO, ":", " ".join(map(str, exp)))

# True/false lines: zero, negative and denormal values are false.
t = f32(rng.choice([-1.0, 0.0, 1e-30, 1.0, 2.0, 1e-40, np.nan], N))
t_first = 4
print("truth", t_first, fmt(t))
for near, far in ((0, 0), (1, 3), (0, 4), (3, 1)):
    true = np.where((pd.Series(t) > FLT_MIN).to_numpy(), 1, 0)
    exp = np.full(N, -1)
    if far <= 0:
        for i in range(max(FROM, t_first), TO + 1):
            if true[i]:
                exp[i] = 1
    elif far >= near:
        for i in range(max(FROM, t_first + near), TO + 1):
            a, b = max(i - far, t_first), i - near
            if (true[a:b + 1] == 1).any():
                exp[i] = 1
    print("mark", near, far, FROM, TO, ":", " ".join(map(str, exp)))

# Range statistics over a bar list (float32 bars, statistics in float64).
M = 60
close = f32(np.round(rng.uniform(8, 12, M), 2))
open_ = f32(np.where(rng.random(M) < 0.25, close, np.round(rng.uniform(8, 12, M), 2)))
close[10] = close[9]
open_[10] = close[10]  # flat, equal closes: keeps the bar before's side
high = f32(np.maximum(open_, close) + 0.3)
low = f32(np.minimum(open_, close) - 0.3)
vol = f32(np.round(rng.uniform(1000, 9000, M)))
amount = f32(vol * close)
shares = 50000.0
for i in range(M):
    print("bar", repr(float(open_[i])), repr(float(high[i])), repr(float(low[i])), repr(float(close[i])),
          repr(float(vol[i])), repr(float(amount[i])))
print("shares", shares)


def side(first, last):
    up = True
    sides = []
    for i in range(first, last + 1):
        if close[i] > open_[i]:
            up = True
        elif close[i] < open_[i]:
            up = False
        elif i > first:
            if close[i] > close[i - 1]:
                up = True
            elif close[i] < close[i - 1]:
                up = False
        sides.append(up)
    return np.array(sides)


for first, last in ((0, 0), (0, 59), (5, 30), (9, 11), (40, 40)):
    df = pd.DataFrame({"o": open_, "h": high, "l": low, "c": close, "v": vol, "a": amount}).astype(np.float64)
    r = df.iloc[first:last + 1]
    up = side(first, last)
    base = float(close[first - 1]) if first > 0 else float(open_[first])
    hi_at = int(r["h"].to_numpy().argmax())
    lo_at = int(r["l"].to_numpy().argmin())
    cv = r["c"] * r["v"]
    upv, dnv = r["v"][up].sum(), r["v"][~up].sum()
    upcv, dncv = cv[up].sum(), cv[~up].sum()
    n = len(r)
    lastc = r["c"].iloc[-1]
    highest, lowest = r["h"].max(), r["l"].min()
    vals = [base, highest, lowest, lastc, (lastc - base) / base * 100, (highest - lowest) / lowest * 100,
            cv.sum(), lastc - base, r["c"].mean(), r["v"].mean(), r["a"].mean(), r["v"].sum(),
            cv.sum() / r["v"].sum(), r["v"].sum() / shares, upv, dnv,
            upcv / upv if upv else 0.0, dncv / dnv if dnv else 0.0, upcv, dncv,
            abs(hi_at - lo_at), highest - lowest, upv / shares, dnv / shares,
            int(up.sum()), int((~up).sum()), n]
    print("range", first, last, ":", " ".join(repr(float(x)) for x in vals))
