#!/usr/bin/python3
"""Reference values for the logical, statistical and turning-point functions.

Generates a deterministic random walk of bars and an index series, computes
every function independently (numpy for the statistics and regressions,
plain loops written from the function definitions for the rest) and writes
data/reference.txt: one line per series, "name first v0 v1 ...", with "nan"
for bars without a value. Run it again only when the cases change:
    /usr/bin/python3 make_reference.py > data/reference.txt
"""
import math
import numpy as np

N = 320
F32 = np.float32


def lcg(seed):
    state = seed
    while True:
        state = (state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        yield ((state >> 11) & ((1 << 53) - 1)) / float(1 << 53)


def make_bars(seed):
    rnd = lcg(seed)
    close = []
    o = []
    h = []
    lo = []
    price = 10.0
    for _ in range(N):
        op = price * (1 + (next(rnd) - 0.5) * 0.02)
        cl = op * (1 + (next(rnd) - 0.5) * 0.06)
        hi = max(op, cl) * (1 + next(rnd) * 0.015)
        lw = min(op, cl) * (1 - next(rnd) * 0.015)
        o.append(round(op, 2)); close.append(round(cl, 2)); h.append(round(hi, 2)); lo.append(round(lw, 2))
        price = cl
    return [np.array(v, dtype=F32) for v in (o, h, lo, close)]


O, H, L, C = make_bars(7)
_, _, _, Y = make_bars(11)
out = []


def emit(name, first, values):
    vals = ["nan" if (i < first or values[i] is None or (isinstance(values[i], float) and math.isnan(values[i])))
            else repr(float(values[i])) for i in range(N)]
    out.append(name + " " + str(first) + " " + " ".join(vals))


for name, arr in (("OPEN", O), ("HIGH", H), ("LOW", L), ("CLOSE", C), ("Y", Y)):
    emit(name, 0, arr)

# X: close valid from bar 20 (as an average of 21 bars would be).
XF = 20
X = C.astype(np.float64)

# ---- window statistics, constant N
for n in (1, 5, 14):
    res = {k: [None] * N for k in ("STD", "STDP", "VAR", "VARP", "AVEDEV", "DEVSQ", "SLOPE", "FORCAST")}
    for i in range(XF + n - 1, N):
        w = X[i - n + 1:i + 1]
        m = w.mean()
        res["STD"][i] = float(np.std(w, ddof=1)) if n > 1 else 0.0
        res["VAR"][i] = float(np.var(w, ddof=1)) if n > 1 else 0.0
        res["STDP"][i] = float(np.std(w, ddof=0))
        res["VARP"][i] = float(np.var(w, ddof=0))
        res["AVEDEV"][i] = float(np.abs(w - m).mean())
        res["DEVSQ"][i] = float(((w - m) ** 2).sum())
        if n > 1:
            j = np.arange(i - n + 1, i + 1, dtype=np.float64)
            b, a = np.polyfit(j, w, 1)
            res["SLOPE"][i] = float(b)
            res["FORCAST"][i] = float(a + b * i)
        else:
            res["SLOPE"][i] = 0.0
            res["FORCAST"][i] = float(w[0])
    for k, v in res.items():
        emit("%s_X_%d" % (k, n), XF + n - 1, v)

# ---- window statistics, N as a series: 3 + i % 7 bars at bar i, from bar XF
NS = [float(3 + i % 7) for i in range(N)]
emit("NSERIES", 0, NS)
std_s = [None] * N
slope_s = [None] * N
first_s = XF
for i in range(XF, N):
    n = int(NS[i] + 0.1)
    if i - n + 1 < XF:
        first_s = i + 1
        continue
    w = X[i - n + 1:i + 1]
    std_s[i] = float(np.std(w, ddof=1))
    j = np.arange(i - n + 1, i + 1, dtype=np.float64)
    slope_s[i] = float(np.polyfit(j, w, 1)[0])
emit("STD_X_NS", first_s, std_s)
emit("SLOPE_X_NS", first_s, slope_s)

# ---- two series
Cd = C.astype(np.float64)
Yd = Y.astype(np.float64)
for n in (10, 30):
    rel = [None] * N
    cov = [None] * N
    beta = [None] * N
    for i in range(n - 1, N):
        a = Cd[i - n + 1:i + 1]
        b = Yd[i - n + 1:i + 1]
        rel[i] = float(np.corrcoef(a, b)[0, 1])
        cov[i] = float(np.cov(a, b, ddof=0)[0, 1])
        beta[i] = float(np.cov(a, b, ddof=0)[0, 1] / np.var(b))
    emit("RELATE_%d" % n, n - 1, rel)
    emit("COVAR_%d" % n, n - 1, cov)
    emit("BETA2_%d" % n, n - 1, beta)
rel_all = [None] * N
rel_all[N - 1] = float(np.corrcoef(Cd, Yd)[0, 1])
emit("RELATE_0", N - 1, rel_all)

# Returns for BETAUP/BETADOWN (first valid 1).
RA = np.zeros(N); RB = np.zeros(N)
for j in range(1, N):
    RA[j] = (Cd[j] - Cd[j - 1]) / Cd[j - 1]
    RB[j] = (Yd[j] - Yd[j - 1]) / Yd[j - 1]
emit("RET_A", 1, RA)
emit("RET_B", 1, RB)
for name, keep in (("BETAUP", lambda v: v > 0), ("BETADOWN", lambda v: v < 0)):
    n = 20
    res = [None] * N
    for i in range(1 + n - 1, N):
        a = RA[i - n + 1:i + 1]
        b = RB[i - n + 1:i + 1]
        sel = [k for k in range(n) if keep(b[k])]
        if not sel:
            res[i] = 0.0
            continue
        aa = a[sel]; bb = b[sel]
        var = np.var(bb)
        res[i] = float(np.cov(aa, bb, ddof=0)[0, 1] / var) if len(sel) > 1 and var > 1.1754944e-38 else 0.0
    emit(name + "_20", n, res)


# ---- zigzag, written from the scan's definition
def cond(v):
    if 0 <= v < 0.001:
        return 0.001
    if -0.001 < v < 0:
        return -0.001
    return v


def zig(x, f, t, absolute=False, flat=False, h=None, lists=False):
    n = len(x)
    res = [None] * n
    peaks, troughs = [], []
    rises = (lambda a, b: b - a >= t) if absolute else (lambda a, b: (b - a) / a >= t * 0.01)
    falls = (lambda a, b: a - b >= t) if absolute else (lambda a, b: (a - b) / a >= t * 0.01)

    def leg(a, va, b, vb):
        if flat:
            va, vb = (0.0, 1.0) if va <= vb else (1.0, 0.0)
            res[a] = va
        for k in range(a + 1, b):
            res[k] = va + (k - a) * (vb - va) / (b - a)
        res[b] = vb

    v = cond(float(x[f]))
    res[f] = v
    hi = lo = last_v = v
    last_i = f
    cand = n - 1
    up = True
    decided = False
    for i in range(f + 1, n):
        xv = cond(float(x[i]))
        hv = cond(float(h[i])) if h is not None else xv
        turn = None
        if not decided:
            if xv < lo:
                lo = xv; up = False; cand = i
                if falls(last_v, xv):
                    decided = True
            if hv > hi:
                hi = hv; up = True; cand = i
                if rises(last_v, hv):
                    decided = True
        elif up:
            upd = False
            if hv > hi:
                hi = hv; cand = i; upd = True
            if (not upd or h is None) and falls(hi, xv):
                turn = hi; up = False; lo = xv
        else:
            upd = False
            if xv < lo:
                lo = xv; cand = i; upd = True
            if (not upd or h is None) and rises(lo, hv):
                turn = lo; up = True; hi = hv
        if turn is None:
            continue
        if lists:
            (troughs if up else peaks).append((cand, turn))
        else:
            leg(last_i, last_v, cand, turn)
        last_i, last_v, cand = cand, turn, i
    if last_i < n - 1:
        cv = hi if up else lo
        if lists:
            if cand < n - 1:
                (peaks if up else troughs).append((cand, cv))
        else:
            leg(last_i, last_v, cand, cv)
            if cand < n - 1:
                end = cond(float(h[n - 1])) if (h is not None and not up) else cond(float(x[n - 1]))
                leg(cand, cv, n - 1, end)
    return (peaks, troughs) if lists else res


emit("ZIG_X_5", XF, zig(X, XF, 5.0))
emit("ZIGA_X_0.8", XF, zig(X, XF, 0.8, absolute=True))
emit("FLATZIG_X_5", XF, zig(X, XF, 5.0, flat=True))
emit("ZIG_K4_6", 0, zig(L, 0, 6.0, h=H))
emit("ZIG_K3_6", 0, zig(C, 0, 6.0))


def points(pts, m, bars):
    if len(pts) < m:
        return None
    res = [None] * N
    for k in range(m - 1, len(pts)):
        ref = pts[k - m + 1]
        end = pts[k + 1][0] if k + 1 < len(pts) else N
        for j in range(pts[k][0], end):
            res[j] = float(j - ref[0]) if bars else ref[1]
    return pts[m - 1][0], res


pk, tr = zig(X, XF, 5.0, lists=True)
for name, pts in (("PEAK", pk), ("TROUGH", tr)):
    for m in (1, 2):
        first, res = points(pts, m, False)
        emit("%s_X_5_%d" % (name, m), first, res)
        first, res = points(pts, m, True)
        emit("%sBARS_X_5_%d" % (name, m), first, res)
pk, tr = zig(L, 0, 6.0, h=H, lists=True)
first, res = points(pk, 1, False)
emit("PEAK_K4_6_1", first, res)


# ---- SAR with the start rule of the definition
def sar(nn, s, m):
    hh = [None] * N; ll = [None] * N
    for i in range(nn - 1, N):
        hh[i] = max(float(v) for v in H[i - nn + 1:i + 1])
        ll[i] = min(float(v) for v in L[i - nn + 1:i + 1])
    out = [0.0] * N; turn = [0.0] * N
    step = s * 0.01; lim = m * 0.01
    long_ = not (float(H[1]) + float(L[1]) > float(H[0]) + float(L[0]))
    af = step
    if long_:
        out[nn] = ll[nn - 1]; turn[nn] = 1.0; ext = hh[nn]
    else:
        out[nn] = hh[nn - 1]; turn[nn] = -1.0; ext = ll[nn]
    out[nn + 1] = out[nn] + af * (ext - out[nn])
    for i in range(nn + 1, N - 1):
        if long_:
            if out[i] >= float(L[i]):
                long_ = False; af = step; out[i + 1] = hh[i]; turn[i + 1] = -1.0
            else:
                if float(H[i + 1]) > hh[i]:
                    af = min(af + step, lim)
                out[i + 1] = out[i] + af * (hh[i] - out[i])
        else:
            if out[i] <= float(H[i]):
                long_ = True; af = step; out[i + 1] = ll[i]; turn[i + 1] = 1.0
            else:
                if float(L[i + 1]) < ll[i]:
                    af = min(af + step, lim)
                out[i + 1] = out[i] + af * (ll[i] - out[i])
    return out, turn


s_, t_ = sar(10, 2, 20)
emit("SAR_10_2_20", 10, s_)
emit("SARTURN_10_2_20", 10, t_)

# ---- signals and selection, plain loops
UP = [1.0 if C[i] > O[i] else 0.0 for i in range(N)]
emit("UP", 0, UP)
flt = [0.0] * N
i = 0
while i < N:
    if UP[i]:
        flt[i] = 1.0
        end = min(i + 3 + 1, N)
        for k in range(i + 1, end):
            flt[k] = 0.0
        i = end
    else:
        i += 1
emit("FILTER_UP_3", 0, flt)
rev = [0.0] * N
for i in range(N):
    if UP[i] > 1.1754944e-38:
        rev[i] = 1.0
        for k in range(max(i - 3, 0), i):
            rev[k] = 0.0
emit("RFILTER_UP_3", 0, rev)
bs = [0.0] * N
for i in range(N - 1, 2, -1):
    if UP[i]:
        for k in range(i - 2, i + 1):
            bs[k] = 1.0
emit("BACKSET_UP_3", 0, bs)
# Crossings of the close over Y scaled to the close's level.
YS = Yd * (Cd[0] / Yd[0])
emit("YS", 0, YS)
cr = [0.0] * N
lc = [0.0] * N
for i in range(1, N):
    c = Cd[i - 1] < YS[i - 1] and Cd[i] >= YS[i]
    cr[i] = 1.0 if c else 0.0
    if c:
        lc[i] = 1.0 if all(Cd[j] < YS[j] for j in range(max(i - 4, 0), i)) else 0.0
emit("CROSS_C_YS", 0, cr)
emit("LONGCROSS_C_YS_4", 0, lc)

print("\n".join(out))
