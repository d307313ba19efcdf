#!/usr/bin/python3
"""Reference outputs of the formula function library, computed independently
with numpy/pandas in float32 over a fixed, deterministic bar series.

Writes function_reference.txt next to this script; the C++ test reads it, so
no Python is needed when the tests run. Run again only when cases change:
    python3 tests/formula/functions/make_reference.py
"""

import datetime
import math
import os

import numpy as np
import pandas as pd

F32 = np.float32
N = 320

# ---- the bars: a random walk from a linear congruential generator
state = 20240517


def rnd():
    global state
    state = (state * 1103515245 + 12345) % (2 ** 31)
    return state / float(2 ** 31)


CHINA = datetime.timezone(datetime.timedelta(hours=8))
start = datetime.datetime(2019, 3, 1, 15, 0, 0, tzinfo=CHINA)
times, opens, highs, lows, closes, vols, amounts = [], [], [], [], [], [], []
price = 20.0
day = start
for i in range(N):
    while day.weekday() >= 5:
        day += datetime.timedelta(days=1)
    o = round(price * (1 + (rnd() - 0.5) * 0.02), 2)
    c = round(o * (1 + (rnd() - 0.5) * 0.06), 2)
    h = round(max(o, c) * (1 + rnd() * 0.02), 2)
    lo = round(min(o, c) * (1 - rnd() * 0.02), 2)
    v = float(int(10000 + rnd() * 90000))
    times.append(int(day.timestamp()))
    opens.append(o); highs.append(h); lows.append(lo); closes.append(c); vols.append(v)
    amounts.append(round(v * c, 0))
    price = c
    day += datetime.timedelta(days=1)

O = np.array(opens, dtype=F32)
H = np.array(highs, dtype=F32)
L = np.array(lows, dtype=F32)
C = np.array(closes, dtype=F32)
V = np.array(vols, dtype=F32)
A = np.array(amounts, dtype=F32)

series = {}  # name -> (first valid, float32 values)


def add_series(name, values, first=0):
    series[name] = (first, np.array(values, dtype=F32))


add_series("O", O); add_series("H", H); add_series("L", L); add_series("C", C); add_series("V", V)
add_series("X5", C, 5)                       # C valid from bar 5 only
add_series("CUP", (C > O).astype(F32))       # 1 where the bar closed above its open
add_series("NS", [1 + (i % 7) for i in range(N)])          # a period series
add_series("NS2", [2 + (i % 5) for i in range(N)])
add_series("NSNEG", [(-2 if i % 11 == 0 else 3) for i in range(N)])  # negative periods now and then
add_series("AS", [0.1 + 0.05 * (i % 5) for i in range(N)])  # smoothing factors
add_series("K3", [3.0] * N)
U = (np.arange(N) * 7919 % N).astype(F32) + F32(0.5)  # a permutation: no two values equal
assert len(set(U.tolist())) == N
add_series("U", U)
local = [datetime.datetime.fromtimestamp(t, CHINA) for t in times]
add_series("DT", [(d.year - 1900) * 10000 + d.month * 100 + d.day for d in local])
add_series("HMS", [(9 + i % 6) * 10000 + (i * 7 % 60) * 100 + i % 60 for i in range(N)])
add_series("SEC", [(i * 997) % 86400 for i in range(N)])
add_series("D70", [17000 + i * 3 for i in range(N)])
add_series("DIX", [9000 + i * 5 for i in range(N)])

cases = []  # (label, id, shape, args, first, values)


def case(label, fid, shape, args, first, values):
    cases.append((label, fid, shape, args, first, None if first < 0 else np.asarray(values, dtype=F32)))


def S(name):
    return "S:" + name


def K(v):
    return "K:%r" % v


def data(name):
    return series[name]


# ---- moving averages
def ma(name, n):
    f, x = data(name)
    r = pd.Series(x[f:].astype(np.float64)).rolling(n).mean().to_numpy()
    out = np.zeros(N); out[f:] = r
    return f + n - 1, out


def ewm(name, **kw):
    f, x = data(name)
    r = pd.Series(x[f:].astype(np.float64)).ewm(adjust=False, **kw).mean().to_numpy()
    out = np.zeros(N); out[f:] = r
    return f, out


for nm, n in [("C", 5), ("C", 1), ("X5", 10), ("V", 20)]:
    first, out = ma(nm, n)
    case("MA_%s_%d" % (nm, n), 0x40610, "SERIES_CONST", [S(nm), K(n)], first, out[first:])
case("MA_C_0", 0x40610, "SERIES_CONST", [S("C"), K(0)], -1, None)
case("MA_C_TOO_LONG", 0x40610, "SERIES_CONST", [S("C"), K(N + 1)], -1, None)
for nm, c in [("C", 12), ("X5", 26), ("C", 1)]:
    first, out = ewm(nm, span=c)
    case("EMA_%s_%d" % (nm, c), 0x40608, "SERIES_CONST", [S(nm), K(c)], first, out[first:])
case("EMA_C_0", 0x40608, "SERIES_CONST", [S("C"), K(0)], -1, None)
first, out = ewm("C", alpha=1.0 / 10)
case("MEMA_C_10", 0x40611, "SERIES_CONST", [S("C"), K(10)], first, out[first:])
for nm, n, m in [("C", 9, 3), ("X5", 6, 1)]:
    first, out = ewm(nm, alpha=m / n)
    case("SMA_%s_%d_%d" % (nm, n, m), 0x40614, "SERIES_CONST_CONST", [S(nm), K(n), K(m)], first, out[first:])
case("SMA_C_5_5", 0x40614, "SERIES_CONST_CONST", [S("C"), K(5), K(5)], -1, None)
for a in [0.2, 1.5]:
    first, out = ewm("C", alpha=min(a, 1.0))
    case("DMA_C_%g" % a, 0x40606, "SERIES_CONST", [S("C"), K(a)], first, out[first:])


def loop_f32(fn):
    out = np.zeros(N, dtype=F32)
    fn(out)
    return out


# WMA by direct loop.
def wma(name, n):
    f, x = data(name)
    out = np.zeros(N, dtype=np.float64)
    w = np.arange(n, 0, -1, dtype=np.float64)
    for i in range(f + n - 1, N):
        out[i] = np.dot(w, x[i - n + 1:i + 1][::-1].astype(np.float64)) / (n * (n + 1) / 2)
    return f + n - 1, out


first, out = wma("C", 6)
case("WMA_C_6", 0x40619, "SERIES_CONST", [S("C"), K(6)], first, out[first:])


def tma(name, a, b):
    f, x = data(name)
    out = np.zeros(N, dtype=F32)
    y = F32(b) * x[f]
    out[f] = y
    for i in range(f + 1, N):
        y = F32(a) * y + F32(b) * x[i]
        out[i] = y
    return f, out


first, out = tma("C", 0.9, 0.1)
case("TMA_C_09_01", 0x40617, "SERIES_CONST_CONST", [S("C"), K(0.9), K(0.1)], first, out[first:])


def md(name, n):
    f, x = data(name)
    x = x.astype(np.float64)
    out = np.zeros(N)
    y = x[f + n - 1]
    out[f + n - 1] = y
    for i in range(f + n, N):
        vol = sum(abs(x[j] - x[j - 1]) for j in range(i - n + 1, i + 1))
        e = 1.0 if vol < 1.17549435e-38 else abs(x[i] - x[i - n]) / vol
        sc = (e * 0.602151 + 0.064516) ** 2
        y = y + sc * (x[i] - y)
        out[i] = y
    return f + n - 1, out


first, out = md("C", 10)
case("MD_C_10", 0x4061B, "SERIES_CONST", [S("C"), K(10)], first, out[first:])

# Series forms of the averages.
fx, x = data("C")
_, p = data("NS")
out = np.zeros(N)
for i in range(N):
    n = max(1, int(abs(p[i]) + 0.1))
    out[i] = np.mean(x[max(0, i - n + 1):i + 1].astype(np.float64))
case("MA_C_NS", 0x40610, "SERIES_SERIES", [S("C"), S("NS")], 0, out)
_, p = data("NS2")
out = np.zeros(N); y = float(x[0]); out[0] = y
for i in range(1, N):
    y = ((p[i] - 1) * y + x[i]) / p[i]; out[i] = y
case("MEMA_C_NS2", 0x40611, "SERIES_SERIES", [S("C"), S("NS2")], 0, out)
_, p = data("AS")
out = np.zeros(N); y = float(x[0]); out[0] = y
for i in range(1, N):
    y = p[i] * x[i] + (1 - p[i]) * y; out[i] = y
case("DMA_C_AS", 0x40606, "SERIES_SERIES", [S("C"), S("AS")], 0, out)

# ---- window functions, constant N
for nm, n in [("C", 3), ("X5", 7)]:
    f, x = data(nm)
    case("REF_%s_%d" % (nm, n), 0x40612, "SERIES_CONST", [S(nm), K(n)], f + n,
         pd.Series(x).shift(n).to_numpy()[f + n:])
case("REF_C_ALL", 0x40612, "SERIES_CONST", [S("C"), K(N)], -1, None)
case("REF_C_NEG", 0x40612, "SERIES_CONST", [S("C"), K(-2)], -1, None)
f, x = data("C")
r = pd.Series(x).shift(-2).to_numpy(); r[-2:] = x[-1]
case("REFX_C_2", 0x40613, "SERIES_CONST", [S("C"), K(2)], 0, r)
for nm, n in [("V", 10), ("X5", 4)]:
    f, x = data(nm)
    r = pd.Series(x[f:].astype(np.float64)).rolling(n).sum().to_numpy()
    case("SUM_%s_%d" % (nm, n), 0x40615, "SERIES_CONST", [S(nm), K(n)], f + n - 1, r[n - 1:])
case("SUM_V_0", 0x40615, "SERIES_CONST", [S("V"), K(0)], 0, np.cumsum(V.astype(np.float64)))
cup = data("CUP")[1].astype(np.float64)
case("COUNT_CUP_5", 0x40605, "SERIES_CONST", [S("CUP"), K(5)], 4,
     pd.Series(cup).rolling(5).sum().to_numpy()[4:])
case("COUNT_CUP_0", 0x40605, "SERIES_CONST", [S("CUP"), K(0)], 0, np.cumsum(cup))
for nm in ["C", "X5"]:
    f, x = data(nm)
    for n in [0, 1, 5]:
        s = pd.Series(x[f:].astype(np.float64))
        hi = s.cummax() if n == 0 else s.rolling(n, min_periods=1).max()
        lo = s.cummin() if n == 0 else s.rolling(n, min_periods=1).min()
        case("HHV_%s_%d" % (nm, n), 0x4060A, "SERIES_CONST", [S(nm), K(n)], f, hi.to_numpy())
        case("LLV_%s_%d" % (nm, n), 0x4060D, "SERIES_CONST", [S(nm), K(n)], f, lo.to_numpy())


def extreme_bars(name, n, high):
    f, x = data(name)
    out = np.zeros(N)
    better = (lambda a, b: a >= b) if high else (lambda a, b: a <= b)
    if n == 0:
        e, c = x[f], 0
        for i in range(f, N):
            if better(x[i], e):
                e, c = x[i], 0
            else:
                c += 1
            out[i] = c
        return f, out
    for i in range(f + n - 1, N):
        window = x[i - n + 1:i + 1]
        best = window.max() if high else window.min()
        pos = max(j for j in range(i - n + 1, i + 1) if x[j] == best)  # the newest extreme
        out[i] = i - pos
    return f + n - 1, out


for n in [0, 5]:
    first, out = extreme_bars("C", n, True)
    case("HHVBARS_C_%d" % n, 0x4060C, "SERIES_CONST", [S("C"), K(n)], first, out[first:])
    first, out = extreme_bars("C", n, False)
    case("LLVBARS_C_%d" % n, 0x4060F, "SERIES_CONST", [S("C"), K(n)], first, out[first:])


def rank(name, n, high):
    f, x = data(name)
    out = np.zeros(N)
    if n == 0:
        order = np.argsort(-x[f:] if high else x[f:], kind="stable")
        for k, j in enumerate(order):
            out[f + j] = k + 1
        return f, out
    for i in range(f + n - 1, N):
        w = x[i - n + 1:i]
        out[i] = 1 + int(np.sum(w > x[i] if high else w < x[i]))
    return f + n - 1, out


for nm, n in [("C", 5), ("U", 0)]:
    first, out = rank(nm, n, True)
    case("HOD_%s_%d" % (nm, n), 0x4061C, "SERIES_CONST", [S(nm), K(n)], first, out[first:])
    first, out = rank(nm, n, False)
    case("LOD_%s_%d" % (nm, n), 0x4061D, "SERIES_CONST", [S(nm), K(n)], first, out[first:])


def sumbars(name, limit_at):
    f, x = data(name)
    out = np.zeros(N)
    first = f
    for i in range(N - 1, f - 1, -1):
        total, k = 0.0, 0
        for j in range(i, f - 1, -1):
            total += float(x[j]); k += 1
            if total > limit_at(i):
                break
        else:
            k = 0
        if k == 0:
            if i == N - 1:
                return -1, None
            first = i + 1
            break
        out[i] = k
    return first, out


first, out = sumbars("V", lambda i: 250000.0)
case("SUMBARS_V_250000", 0x40616, "SERIES_CONST", [S("V"), K(250000.0)], first, out[first:])
case("SUMBARS_V_HUGE", 0x40616, "SERIES_CONST", [S("V"), K(1e12)], -1, None)

# ---- window functions, series N
f, x = data("C")
for pname in ["NS", "NSNEG"]:
    _, p = data(pname)
    out = np.zeros(N); first = 0
    for i in range(N):
        j = i - int(p[i] + 0.1)
        if j < 0:
            j = 0; first += 1
        out[i] = x[min(j, N - 1)]
    case("REF_C_" + pname, 0x40612, "SERIES_SERIES", [S("C"), S(pname)], first, out[first:])
    out = np.array([x[min(max(i + int(p[i] + 0.1), 0), N - 1)] for i in range(N)])
    case("REFX_C_" + pname, 0x40613, "SERIES_SERIES", [S("C"), S(pname)], 0, out)
    out = np.zeros(N)
    for i in range(N):
        n = int(p[i] + 0.1)
        start = max(i - n + 1, 0)
        out[i] = float(np.sum(x[start:i + 1].astype(np.float64))) if start <= i else 0.0
    case("SUM_C_" + pname, 0x40615, "SERIES_SERIES", [S("C"), S(pname)], 0, out)
_, p = data("NS")
out = np.array([np.sum(cup[max(i - int(abs(p[i]) + 0.1) + 1, 0):i + 1]) for i in range(N)])
case("COUNT_CUP_NS", 0x40605, "SERIES_SERIES", [S("CUP"), S("NS")], 0, out)
for fid, nm, high in [(0x4060A, "HHV", True), (0x4060D, "LLV", False)]:
    out = []
    for i in range(N):
        start = max(i - int(abs(p[i])) + 1, 0)
        w = x[start:i + 1]
        out.append(w.max() if high else w.min())
    case(nm + "_C_NS", fid, "SERIES_SERIES", [S("C"), S("NS")], 0, out)
for fid, nm, high in [(0x4060C, "HHVBARS", True), (0x4060F, "LLVBARS", False)]:
    out = []
    for i in range(N):
        start = max(i - int(abs(p[i])) + 1, 0)
        e, pos = x[i], i
        for j in range(start, i):
            if (x[j] >= e) if high else (x[j] <= e):
                e, pos = x[j], j
        out.append(i - pos)
    case(nm + "_C_NS", fid, "SERIES_SERIES", [S("C"), S("NS")], 0, out)
out = []
for i in range(N):
    n = abs(float(p[i]))
    start = max(int(i - n + 1.1), 0)
    out.append(1.0 if any(cup[start:i + 1] != 0) else 0.0)
case("EXIST_CUP_NS", 0x40704, "SERIES_SERIES", [S("CUP"), S("NS")], 0, out)
for pname in ["NS", "K3"]:
    _, q = data(pname)
    out = []
    for i in range(N):
        n = abs(float(q[i]))
        if i - n + 1 < 0:
            out.append(0.0); continue
        start = int(i - n + 1.1)
        out.append(1.0 if all(cup[start:i + 1] != 0) else 0.0)
    case("EVERY_CUP_" + pname, 0x40703, "SERIES_SERIES", [S("CUP"), S(pname)], 0, out)
out, v = [], 0.0
for i in range(N):
    if cup[i] != 0:
        v = float(x[i])
    out.append(v)
case("VALUEWHEN_CUP_C", 0x4070C, "SERIES_SERIES", [S("CUP"), S("C")], 0, out)

# ---- counting functions of one series
f5, _ = data("X5")
case("BARSCOUNT_X5", 0x40602, "UNARY", [S("X5")], f5, [i - f5 + 1 for i in range(f5, N)])
for fid, nm in [(0x40603, "BARSLAST"), (0x40604, "BARSSINCE")]:
    out, first, last = np.zeros(N), -1, -1
    for i in range(N):
        if cup[i] != 0:
            first = i if first < 0 else first
            last = i
        if first >= 0:
            out[i] = i - (last if nm == "BARSLAST" else first)
    case(nm + "_CUP", fid, "UNARY", [S("CUP")], first, out[first:])
out, run = [], 0
for i in range(N):
    run = run + 1 if cup[i] > 1.17549435e-38 else 0
    out.append(run)
case("BARSLASTCOUNT_CUP", 0x40620, "UNARY", [S("CUP")], 0, out)

# ---- bars, calendar, flags, volume indexes
case("OPEN", 0x40114, "BARS", [], 0, O); case("HIGH", 0x40115, "BARS", [], 0, H)
case("LOW", 0x40116, "BARS", [], 0, L); case("CLOSE", 0x40117, "BARS", [], 0, C)
case("VOL", 0x40118, "BARS", [], 0, V); case("AMOUNT", 0x40119, "BARS", [], 0, A)
case("DATE", 0x40504, "BARS", [], 0, [(d.year - 1900) * 10000 + d.month * 100 + d.day for d in local])
case("YEAR", 0x40514, "BARS", [], 0, [d.year for d in local])
case("MONTH", 0x4050C, "BARS", [], 0, [d.month for d in local])
case("DAY", 0x40508, "BARS", [], 0, [d.day for d in local])
case("WEEKDAY", 0x40513, "BARS", [], 0, [(d.weekday() + 1) % 7 for d in local])
case("HOUR", 0x4050A, "BARS", [], 0, [d.hour for d in local])
case("MINUTE", 0x4050B, "BARS", [], 0, [0] * N)   # day bars
case("TIME", 0x4050F, "BARS", [], 0, [0] * N)
case("DAYS1970", 0x40509, "BARS", [], 0, [(t + 8 * 3600) // 86400 for t in times])
case("TIME0", 0x40510, "BARS", [], 0, [((t + 8 * 3600) // 86400) * 86400 - 8 * 3600 for t in times])
case("ISUP", 0x40708, "BARS", [], 0, (O > C).astype(F32))
case("ISDOWN", 0x40705, "BARS", [], 0, (O < C).astype(F32))
case("ISEQUAL", 0x40706, "BARS", [], 0, (np.abs(O - C) < 1.17549435e-38).astype(F32))
for fid, nm, positive in [(0x40A0C, "PVI", True), (0x40A06, "NVI", False)]:
    out = np.zeros(N, dtype=F32); v = F32(1.0); out[0] = v
    for i in range(1, N):
        moved = V[i] > V[i - 1] if positive else V[i] < V[i - 1]
        v = F32(v * (C[i] / C[i - 1] if moved else F32(1.0)))
        out[i] = v
    case(nm, fid, "BARS", [], 0, out)

# ---- date conversions of a series
EPOCH = datetime.date(1970, 1, 1)
ORIGIN = datetime.date(1990, 12, 19)


def short_date(d):
    return (d.year - 1900) * 10000 + d.month * 100 + d.day


def from_short(v):
    v = int(v)
    return datetime.date(1900 + v // 10000, v // 100 % 100, v % 100)


case("DATETOD1970_DT", 0x40506, "UNARY", [S("DT")], 0, [(from_short(v) - EPOCH).days for v in data("DT")[1]])
case("DATETODAY_DT", 0x40507, "UNARY", [S("DT")], 0, [(from_short(v) - ORIGIN).days for v in data("DT")[1]])
case("D1970TODATE_D70", 0x40503, "UNARY", [S("D70")], 0,
     [short_date(EPOCH + datetime.timedelta(days=int(v))) for v in data("D70")[1]])
case("DAYTODATE_DIX", 0x40515, "UNARY", [S("DIX")], 0,
     [short_date(ORIGIN + datetime.timedelta(days=int(v))) for v in data("DIX")[1]])
case("TIMETOT0_HMS", 0x40511, "UNARY", [S("HMS")], 0,
     [int(t) // 10000 * 3600 + int(t) // 100 % 100 * 60 + int(t) % 100 for t in data("HMS")[1]])
case("T0TOTIME_SEC", 0x40512, "UNARY", [S("SEC")], 0,
     [int(s) // 3600 * 10000 + int(s) // 60 % 60 * 100 + int(s) % 60 for s in data("SEC")[1]])

# ---- write
path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "function_reference.txt")


def fmt(v):
    v = float(F32(v))
    return "nan" if math.isnan(v) else "%.9g" % v


with open(path, "w") as out:
    out.write("# Generated by make_reference.py: bars, input series and reference outputs.\n")
    out.write("BARS %d\n" % N)
    for i in range(N):
        out.write("%d %s %s %s %s %s %s\n" % (times[i], fmt(O[i]), fmt(H[i]), fmt(L[i]), fmt(C[i]),
                                              fmt(V[i]), fmt(A[i])))
    for name, (first, values) in series.items():
        out.write("SERIES %s %d\n" % (name, first))
        out.write(" ".join(fmt(v) if i >= first else "nan" for i, v in enumerate(values)) + "\n")
    for label, fid, shape, args, first, values in cases:
        out.write("CASE %s %x %s %d %s\n" % (label, fid, shape, first, " ".join(args)))
        if first >= 0:
            assert len(values) == N - first, label
            out.write(" ".join(fmt(v) for v in values) + "\n")
print("%d cases written to %s" % (len(cases), path))
