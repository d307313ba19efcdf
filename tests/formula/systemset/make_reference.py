#!/usr/bin/python3
"""Reference values of the system formulas over the generated security.

Each indicator is written here again from its published definition, in
double precision, with the formula language's own rules for the functions it
uses (where a series starts, how a recursive average is seeded, how a
division by zero and a comparison behave). Standard library only.

The generated security is bound as the market's index, so that the index
indicators read its own bars. The bars come from the dump tool built with the tests, so that they are the
bars the C++ test generates:
    build/tests/formula/systemset/bars/systemset_bars > bars.txt
    python3 tests/formula/systemset/make_reference.py bars.txt \
        > tests/formula/systemset/indicator_reference.txt
Run it again only when an indicator or the generated security changes.
"""

import math
import sys

FLT_MIN = 1.17549435e-38
EPS = 0.00005  # the language's comparison margin


# ---- series: values over every bar and the first valid bar (-1: none)

class S:
    def __init__(self, first, values, ties=(), exact=False):
        self.first = first
        self.v = values
        # Exact: the engine holds the very same values (bar fields, and their
        # differences, extremes and shifts, which float arithmetic keeps exact).
        self.exact = exact
        # Bars whose truth rests on a comparison of two values closer than the
        # engine's single precision can tell apart.
        self.ties = set(ties)


TIE = 3e-5  # the test's tolerance, relative to the lines' magnitudes


def scale(s):
    return max((abs(v) for v in s.v[s.first:]), default=0.0) if s.first >= 0 else 0.0


def near(a, b, i, margin=0.0):
    if a.exact and b.exact:
        return False
    return abs(a.v[i] - b.v[i] - margin) <= TIE * max(scale(a), scale(b))


def n_bars():
    return len(CLOSE.v)


def const(x):
    return S(0, [float(x)] * n_bars(), exact=float(x) == int(x))


def as_series(x):
    return x if isinstance(x, S) else const(x)


def lift(fn, *args, keeps_exact=False):
    """Element-wise function of series and numbers; starts at the latest first bar."""
    ss = [as_series(a) for a in args]
    if any(s.first < 0 for s in ss):
        return S(-1, [None] * n_bars())
    f = max(s.first for s in ss)
    out = [None] * n_bars()
    for i in range(f, n_bars()):
        out[i] = fn(*[s.v[i] for s in ss])
    return S(f, out, set().union(*(s.ties for s in ss)), keeps_exact and all(s.exact for s in ss))


def compare(fn, margin, a, b):
    result = lift(fn, a, b)
    if result.first >= 0:
        a, b = as_series(a), as_series(b)
        result.ties |= {i for i in range(result.first, n_bars()) if near(a, b, i, margin)}
    return result


def add(a, b): return lift(lambda x, y: x + y, a, b)
def sub(a, b): return lift(lambda x, y: x - y, a, b, keeps_exact=True)
def mul(a, b): return lift(lambda x, y: x * y, a, b)


def div(a, b):
    return lift(lambda x, y: 0.0 if abs(y) < FLT_MIN else x / y, a, b)


def gt(a, b): return compare(lambda x, y: 1.0 if x >= y + EPS else 0.0, EPS, a, b)
def lt(a, b): return compare(lambda x, y: 1.0 if x <= y - EPS else 0.0, -EPS, a, b)
def ge(a, b): return compare(lambda x, y: 1.0 if x > y - EPS else 0.0, -EPS, a, b)
def le(a, b): return compare(lambda x, y: 1.0 if x < y + EPS else 0.0, EPS, a, b)
def eq(a, b): return lift(lambda x, y: 1.0 if abs(x - y) < FLT_MIN else 0.0, a, b)


def truth(x):
    return int(x) != 0  # operators truncate toward zero


def and_(a, b): return lift(lambda x, y: 1.0 if truth(x) and truth(y) else 0.0, a, b)


def ABS(a): return lift(abs, a, keeps_exact=True)
def MAX(a, b): return lift(lambda x, y: max(x, y), a, b, keeps_exact=True)
def MIN(a, b): return lift(lambda x, y: min(x, y), a, b, keeps_exact=True)


def count_param(n):
    return int(n + 0.1)


def IF(c, a, b):
    c, a, b = as_series(c), as_series(a), as_series(b)
    out = [None] * n_bars()
    first = c.first
    for i in range(c.first, n_bars()):
        take = a if abs(c.v[i]) > FLT_MIN else b
        out[i] = take.v[i]
        if i < take.first:
            first = take.first
    return S(first, out)


def REF(x, n):
    n = count_param(n)
    out = [None] * n_bars()
    for i in range(x.first + n, n_bars()):
        out[i] = x.v[i - n]
    return S(x.first + n, out, {i + n for i in x.ties}, x.exact)


def window(x, n, fn):
    """fn of the last n values at every bar from the first full window."""
    n = count_param(n)
    f = x.first + n - 1
    out = [None] * n_bars()
    for i in range(f, n_bars()):
        out[i] = fn(x.v[i - n + 1:i + 1])
    return S(f, out)


def MA(x, n):
    return window(x, n, lambda w: sum(w) / len(w))


def SUM(x, n):
    n = count_param(n)
    out = [None] * n_bars()
    if n == 0:
        total = 0.0
        for i in range(x.first, n_bars()):
            total += x.v[i]
            out[i] = total
        return S(x.first, out)
    f = x.first + n - 1
    for i in range(f, n_bars()):
        out[i] = sum(x.v[i - n + 1:i + 1])
    return S(f, out)


def COUNT(x, n):
    return SUM(lift(lambda v: 1.0 if abs(v) > FLT_MIN else 0.0, x), n)


def window_extreme(x, n, pick):
    n = count_param(n)
    out = [None] * n_bars()
    for i in range(x.first, n_bars()):
        start = x.first if n == 0 else max(x.first, i - n + 1)
        out[i] = pick(x.v[start:i + 1])
    return S(x.first, out)  # partial windows at the start


def HHV(x, n): return window_extreme(x, n, max)
def LLV(x, n): return window_extreme(x, n, min)


def EMA(x, c):
    out = [None] * n_bars()
    out[x.first] = x.v[x.first]
    for i in range(x.first + 1, n_bars()):
        out[i] = ((c - 1) * out[i - 1] + 2 * x.v[i]) / (c + 1)
    return S(x.first, out)


def SMA(x, n, m):
    n, m = count_param(n), count_param(m)
    out = [None] * n_bars()
    out[x.first] = x.v[x.first]
    for i in range(x.first + 1, n_bars()):
        out[i] = ((n - m) * out[i - 1] + m * x.v[i]) / n
    return S(x.first, out)


def DMA(x, a):
    a = as_series(a)
    s = max(x.first, a.first)
    out = [None] * n_bars()
    out[s] = x.v[s]
    for i in range(s + 1, n_bars()):
        w = min(1.0, max(0.0, a.v[i]))
        out[i] = w * x.v[i] + (1 - w) * out[i - 1]
    return S(s, out)


def WMA(x, n):
    return window(x, n, lambda w: sum((k + 1) * v for k, v in enumerate(w)) / (len(w) * (len(w) + 1) / 2))


def STD(x, n):
    def sample_deviation(w):
        m = sum(w) / len(w)
        return math.sqrt(sum((v - m) ** 2 for v in w) / (len(w) - 1)) if len(w) > 1 else 0.0
    return window(x, n, sample_deviation)


def AVEDEV(x, n):
    def mean_deviation(w):
        m = sum(w) / len(w)
        return sum(abs(v - m) for v in w) / len(w)
    return window(x, n, mean_deviation)


def volume_index(rising):
    """PVI (rising volume) and NVI: from 1, times the close ratio on such bars."""
    out = [1.0] * n_bars()
    for i in range(1, n_bars()):
        moved = VOL.v[i] > VOL.v[i - 1] if rising else VOL.v[i] < VOL.v[i - 1]
        out[i] = out[i - 1] * (CLOSE.v[i] / CLOSE.v[i - 1] if moved else 1.0)
    return S(0, out)


def SAR(n, step, limit):
    """Parabolic stop and reverse over the bars' highs and lows, step and limit in percent."""
    n = count_param(n)
    h, lo = HIGH.v, LOW.v
    cnt = n_bars()
    hh = [None] * cnt
    ll = [None] * cnt
    for i in range(n - 1, cnt):
        hh[i] = max(h[i - n + 1:i + 1])
        ll[i] = min(lo[i - n + 1:i + 1])
    out = [None] * cnt
    af0, afmax = step * 0.01, limit * 0.01
    if h[1] + lo[1] > h[0] + lo[0]:
        long_ = False
        out[n] = hh[n - 1]
        extreme = ll[n]
    else:
        long_ = True
        out[n] = ll[n - 1]
        extreme = hh[n]
    af = af0
    out[n + 1] = out[n] + af * (extreme - out[n])
    for i in range(n + 1, cnt - 1):
        if long_:
            if out[i] >= lo[i]:
                long_, af = False, af0
                out[i + 1] = hh[i]
            else:
                if h[i + 1] > hh[i]:
                    af = min(af + af0, afmax)
                out[i + 1] = out[i] + af * (hh[i] - out[i])
        else:
            if out[i] <= h[i]:
                long_, af = True, af0
                out[i + 1] = ll[i]
            else:
                if lo[i + 1] < ll[i]:
                    af = min(af + af0, afmax)
                out[i + 1] = out[i] + af * (ll[i] - out[i])
    return S(n, out)


# ---- the bars

def read_bars(path):
    rows = []
    with open(path) as f:
        head = f.readline().split()
        assert head[0] == "BARS"
        for _ in range(int(head[1])):
            rows.append(f.readline().split())
    return rows


ROWS = read_bars(sys.argv[1])
TIME = [int(r[0]) for r in ROWS]
OPEN, HIGH, LOW, CLOSE, VOL, AMOUNT = (S(0, [float(r[k]) for r in ROWS], exact=True) for k in range(1, 7))
O, H, L, C = OPEN, HIGH, LOW, CLOSE


# ---- the indicators, with their default parameters; each returns its lines in order

def rsi(n):
    lc = REF(C, 1)
    return mul(div(SMA(MAX(sub(C, lc), 0), n, 1), SMA(ABS(sub(C, lc)), n, 1)), 100)


def rsv_low(n):
    return mul(div(sub(C, LLV(L, n)), sub(HHV(H, n), LLV(L, n))), 100)


def true_range():
    lc = REF(C, 1)
    return MAX(MAX(sub(H, L), ABS(sub(lc, H))), ABS(sub(lc, L)))


def ind_ma():
    return [MA(C, 5), MA(C, 10), MA(C, 20), MA(C, 60)]


def ind_expma():
    return [EMA(C, 12), EMA(C, 50)]


def ind_bbi():
    return [div(add(add(add(MA(C, 3), MA(C, 6)), MA(C, 12)), MA(C, 24)), 4)]


def ind_boll():
    mid = MA(C, 20)
    return [mid, add(mid, mul(2, STD(C, 20))), sub(mid, mul(2, STD(C, 20)))]


def ind_sar():
    return [SAR(10, 2, 20)]


def macd_lines(x, short, long_, mid, factor):
    dif = sub(EMA(x, short), EMA(x, long_))
    dea = EMA(dif, mid)
    return [dif, dea, mul(sub(dif, dea), factor)]


def ind_macd():
    return macd_lines(C, 12, 26, 9, 2)


def ind_vmacd():
    return macd_lines(VOL, 12, 26, 9, 1)


def ind_qacd():
    dif = sub(EMA(C, 12), EMA(C, 26))
    m = EMA(dif, 9)
    return [dif, m, sub(dif, m)]


def ind_dma():
    dif = sub(MA(C, 10), MA(C, 50))
    return [dif, MA(dif, 10)]


def ind_dmi():
    n, mm = 14, 6
    mtr = SUM(true_range(), n)
    hd = sub(H, REF(H, 1))
    ld = sub(REF(L, 1), L)
    dmp = SUM(IF(and_(gt(hd, 0), gt(hd, ld)), hd, 0), n)
    dmm = SUM(IF(and_(gt(ld, 0), gt(ld, hd)), ld, 0), n)
    pdi = div(mul(dmp, 100), mtr)
    mdi = div(mul(dmm, 100), mtr)
    adx = MA(mul(div(ABS(sub(mdi, pdi)), add(mdi, pdi)), 100), mm)
    adxr = div(add(adx, REF(adx, mm)), 2)
    return [pdi, mdi, adx, adxr]


def ind_ddi():
    tr = MAX(ABS(sub(H, REF(H, 1))), ABS(sub(L, REF(L, 1))))
    hl, prev = add(H, L), add(REF(H, 1), REF(L, 1))
    dmz = IF(le(hl, prev), 0, tr)
    dmf = IF(ge(hl, prev), 0, tr)
    diz = div(SUM(dmz, 13), add(SUM(dmz, 13), SUM(dmf, 13)))
    dif = div(SUM(dmf, 13), add(SUM(dmf, 13), SUM(dmz, 13)))
    ddi = sub(diz, dif)
    addi = SMA(ddi, 30, 10)
    return [ddi, addi, MA(addi, 5)]


def ind_trix():
    mtr = EMA(EMA(EMA(C, 12), 12), 12)
    trix = mul(div(sub(mtr, REF(mtr, 1)), REF(mtr, 1)), 100)
    return [trix, MA(trix, 20)]


def ind_pbx():
    return [div(add(add(EMA(C, m), MA(C, m * 2)), MA(C, m * 4)), 3) for m in (4, 6, 9, 13, 18, 24)]


def ind_dkx():
    mid = div(add(add(add(mul(3, C), L), O), H), 6)
    dkx = WMA(mid, 20)
    return [dkx, MA(dkx, 10)]


def ind_dpo():
    dpo = sub(C, REF(MA(C, 20), 10))
    return [dpo, MA(dpo, 6)]


def ind_cye():
    mal = MA(C, 5)
    mas = MA(MA(C, 20), 5)
    change = lambda x: mul(div(sub(x, REF(x, 1)), REF(x, 1)), 100)
    return [change(mal), change(mas)]


def ind_kdj():
    k = SMA(rsv_low(9), 3, 1)
    d = SMA(k, 3, 1)
    return [k, d, sub(mul(3, k), mul(2, d))]


def ind_kd():
    k = SMA(rsv_low(9), 3, 1)
    return [k, SMA(k, 3, 1)]


def ind_skdj():
    rsv = EMA(rsv_low(9), 3)
    k = EMA(rsv, 3)
    return [k, MA(k, 3)]


def ind_rsi():
    return [rsi(6), rsi(12), rsi(24)]


def ind_marsi():
    r = rsi(6)
    return [MA(r, 10), MA(r, 6)]


def wr(n):
    return div(mul(100, sub(HHV(H, n), C)), sub(HHV(H, n), LLV(L, n)))


def ind_wr():
    return [wr(10), wr(6)]


def ind_lwr():
    lwr1 = SMA(wr(9), 3, 1)
    return [lwr1, SMA(lwr1, 3, 1)]


def ind_cci():
    typ = div(add(add(H, L), C), 3)
    return [div(sub(typ, MA(typ, 14)), mul(0.015, AVEDEV(typ, 14)))]


def bias(n):
    return mul(div(sub(C, MA(C, n)), MA(C, n)), 100)


def ind_bias():
    return [bias(6), bias(12), bias(24)]


def ind_bias36():
    b36 = sub(MA(C, 3), MA(C, 6))
    return [b36, sub(MA(C, 6), MA(C, 12)), MA(b36, 6)]


def ind_bias_ql():
    b = bias(6)
    return [b, MA(b, 6)]


def ind_psy():
    psy = mul(div(COUNT(gt(C, REF(C, 1)), 12), 12), 100)
    return [psy, MA(psy, 6)]


def ind_roc():
    roc = div(mul(100, sub(C, REF(C, 12))), REF(C, 12))
    return [roc, MA(roc, 6)]


def ind_mtm():
    mtm = sub(C, REF(C, 12))
    return [mtm, MA(mtm, 6)]


def ind_osc():
    osc = mul(100, sub(C, MA(C, 20)))
    return [osc, EMA(osc, 6)]


def ind_uos():
    n1, n2, n3 = 7, 14, 28
    th = MAX(H, REF(C, 1))
    tl = MIN(L, REF(C, 1))
    acc = [div(SUM(sub(C, tl), n), SUM(sub(th, tl), n)) for n in (n1, n2, n3)]
    uos = div(mul(add(add(mul(acc[0], n2 * n3), mul(acc[1], n1 * n3)), mul(acc[2], n1 * n2)), 100),
              n1 * n2 + n1 * n3 + n2 * n3)
    return [uos, EMA(uos, 6)]


def ind_adtm():
    po = REF(O, 1)
    dtm = IF(le(O, po), 0, MAX(sub(H, O), sub(O, po)))
    dbm = IF(ge(O, po), 0, MAX(sub(O, L), sub(O, po)))
    stm, sbm = SUM(dtm, 23), SUM(dbm, 23)
    adtm = IF(gt(stm, sbm), div(sub(stm, sbm), stm), IF(eq(stm, sbm), 0, div(sub(stm, sbm), sbm)))
    return [adtm, MA(adtm, 8)]


def ind_arbr():
    ar = mul(div(SUM(sub(H, O), 26), SUM(sub(O, L), 26)), 100)
    lc = REF(C, 1)
    br = mul(div(SUM(MAX(0, sub(H, lc)), 26), SUM(MAX(0, sub(lc, L)), 26)), 100)
    return [ar, br]


def ind_cr():
    mid = div(REF(add(H, L), 1), 2)
    cr = mul(div(SUM(MAX(0, sub(H, mid)), 26), SUM(MAX(0, sub(mid, L)), 26)), 100)
    return [cr] + [REF(MA(cr, m), m / 2.5 + 1) for m in (10, 20, 40, 62)]


def ind_asi():
    lc = REF(C, 1)
    aa = ABS(sub(H, lc))
    bb = ABS(sub(L, lc))
    cc = ABS(sub(H, REF(L, 1)))
    dd = ABS(sub(lc, REF(O, 1)))
    r = IF(and_(gt(aa, bb), gt(aa, cc)), add(add(aa, div(bb, 2)), div(dd, 4)),
           IF(and_(gt(bb, cc), gt(bb, aa)), add(add(bb, div(aa, 2)), div(dd, 4)), add(cc, div(dd, 4))))
    x = sub(add(add(sub(C, lc), div(sub(C, O), 2)), lc), REF(O, 1))
    si = mul(div(mul(16, x), r), MAX(aa, bb))
    asi = SUM(si, 26)
    return [asi, MA(asi, 10)]


def ind_mass():
    hl = MA(sub(H, L), 9)
    mass = SUM(div(hl, MA(hl, 9)), 25)
    return [mass, MA(mass, 6)]


def ind_cyr():
    dive = div(mul(0.01, EMA(AMOUNT, 13)), EMA(VOL, 13))
    cyr = mul(sub(div(dive, REF(dive, 1)), 1), 100)
    return [cyr, MA(cyr, 5)]


def ind_cho():
    mid = SUM(div(mul(VOL, sub(sub(mul(2, C), H), L)), add(H, L)), 0)
    cho = sub(MA(mid, 10), MA(mid, 20))
    return [cho, MA(cho, 6)]


def ind_vol():
    return [VOL, MA(VOL, 5), MA(VOL, 10)]


def ind_amo():
    amow = div(AMOUNT, 10000)
    return [amow, MA(amow, 5), MA(amow, 10)]


def ind_obv():
    lc = REF(C, 1)
    obv = SUM(IF(gt(C, lc), VOL, IF(lt(C, lc), mul(-1, VOL), 0)), 0)
    return [obv, MA(obv, 30)]


def ind_vr():
    lc = REF(C, 1)
    th = SUM(IF(gt(C, lc), VOL, 0), 26)
    tl = SUM(IF(lt(C, lc), VOL, 0), 26)
    tq = SUM(IF(eq(C, lc), VOL, 0), 26)
    vr = div(mul(100, add(mul(th, 2), tq)), add(mul(tl, 2), tq))
    return [vr, MA(vr, 6)]


def ind_emv():
    volume = div(MA(VOL, 14), VOL)
    mid = div(mul(100, sub(add(H, L), REF(add(H, L), 1))), add(H, L))
    emv = MA(div(mul(mul(mid, volume), sub(H, L)), MA(sub(H, L), 14)), 14)
    return [emv, MA(emv, 9)]


def ind_wvad():
    wvad = div(SUM(mul(div(sub(C, O), sub(H, L)), VOL), 24), 10000)
    return [wvad, MA(wvad, 6)]


def ind_vpt():
    vpt = SUM(div(mul(VOL, sub(C, REF(C, 1))), REF(C, 1)), 51)
    return [vpt, MA(vpt, 6)]


def ind_nvi():
    nv = mul(100, volume_index(False))
    return [nv, MA(nv, 72)]


def ind_pvi():
    pv = mul(100, volume_index(True))
    return [pv, MA(pv, 72)]


def ind_mfi():
    typ = div(add(add(H, L), C), 3)
    pt = REF(typ, 1)
    v1 = div(SUM(IF(gt(typ, pt), mul(typ, VOL), 0), 14), SUM(IF(lt(typ, pt), mul(typ, VOL), 0), 14))
    return [sub(100, div(100, add(1, v1)))]


def ind_wad():
    lc = REF(C, 1)
    mida = sub(C, MIN(lc, L))
    midb = IF(lt(C, lc), sub(C, MAX(lc, H)), 0)
    wad = SUM(IF(gt(C, lc), mida, midb), 0)
    return [wad, MA(wad, 30)]


def ind_mike():
    typ = div(add(add(H, L), C), 3)
    ll, hh = LLV(L, 10), HHV(H, 10)
    return [add(typ, sub(typ, ll)), add(typ, sub(hh, ll)), sub(mul(2, hh), ll),
            sub(typ, sub(hh, typ)), sub(typ, sub(hh, ll)), sub(mul(2, ll), hh)]


def ind_ene():
    upper = mul(1 + 6 / 100, MA(C, 25))
    lower = mul(1 - 6 / 100, MA(C, 25))
    return [upper, lower, div(add(upper, lower), 2)]


def ind_xs():
    vc = mul(C, VOL)
    avg = lambda n: div(EMA(vc, n), EMA(VOL, n))
    mid = EMA(div(add(add(add(avg(3), avg(6)), avg(12)), avg(24)), 4), 13)
    short = EMA(C, 9)
    return [mul(1.06, mid), mul(mid, 0.94), EMA(mul(short, 1.14), 5), EMA(mul(short, 0.86), 5)]


def ind_atr():
    mtr = true_range()
    return [mtr, MA(mtr, 14)]


def ind_tapi():
    tapi = div(AMOUNT, C)  # on the index's own chart INDEXC is its close
    return [tapi, MA(tapi, 6)]


def ind_cyc():
    return [div(SUM(AMOUNT, n), SUM(VOL, n)) for n in (5, 13, 34)]


def ind_bbiboll():
    bbi = ind_bbi()[0]
    return [bbi, add(bbi, mul(6, STD(bbi, 11))), sub(bbi, mul(6, STD(bbi, 11)))]


def ind_cdp():
    ch, cl = REF(H, 1), REF(L, 1)
    cdp = div(add(add(ch, cl), mul(2, REF(C, 1))), 4)
    return [cdp, add(cdp, sub(ch, cl)), sub(mul(2, cdp), cl), sub(mul(2, cdp), ch), sub(cdp, sub(ch, cl))]


def ind_amv():
    amov = div(mul(VOL, add(O, C)), 2)
    return [div(SUM(amov, n), SUM(VOL, n)) for n in (5, 13, 34, 60)]


def ind_mi():
    return [SMA(sub(C, REF(C, 12)), 12, 1)]


def ind_dbcd():
    b = div(sub(C, MA(C, 5)), MA(C, 5))
    dbcd = SMA(sub(b, REF(b, 16)), 17, 1)
    return [dbcd, MA(dbcd, 5)]


def ind_priceosc():
    return [div(mul(100, sub(MA(C, 12), MA(C, 26))), MA(C, 12))]


def ind_acd():
    lc = REF(C, 1)
    dif = sub(C, IF(gt(C, lc), MIN(L, lc), MAX(H, lc)))
    acd = SUM(IF(eq(C, lc), 0, dif), 0)
    return [acd, EMA(acd, 20)]


def ind_vrsi():
    lv = REF(VOL, 1)
    return [mul(div(SMA(MAX(sub(VOL, lv), 0), n, 1), SMA(ABS(sub(VOL, lv)), n, 1)), 100) for n in (6, 12, 24)]


def ind_vosc():
    return [mul(div(sub(MA(VOL, 12), MA(VOL, 26)), MA(VOL, 12)), 100)]


def ind_vstd():
    return [STD(VOL, 10)]


# name: (function, output names in the formula's order)
INDICATORS = [
    ("MA", ind_ma, "MA1 MA2 MA3 MA4"),
    ("EXPMA", ind_expma, "EXP1 EXP2"),
    ("BBI", ind_bbi, "BBI"),
    ("BOLL", ind_boll, "BOLL UB LB"),
    ("SAR", ind_sar, "-"),
    ("MACD", ind_macd, "DIF DEA MACD"),
    ("VMACD", ind_vmacd, "DIF DEA MACD"),
    ("QACD", ind_qacd, "DIF MACD DDIF"),
    ("DMA", ind_dma, "DIF DIFMA"),
    ("DMI", ind_dmi, "PDI MDI ADX ADXR"),
    ("DDI", ind_ddi, "DDI ADDI AD"),
    ("TRIX", ind_trix, "TRIX MATRIX"),
    ("PBX", ind_pbx, "PBX1 PBX2 PBX3 PBX4 PBX5 PBX6"),
    ("DKX", ind_dkx, "DKX MADKX"),
    ("DPO", ind_dpo, "DPO MADPO"),
    ("CYE", ind_cye, "CYEL CYES"),
    ("KDJ", ind_kdj, "K D J"),
    ("KD", ind_kd, "K D"),
    ("SKDJ", ind_skdj, "K D"),
    ("RSI", ind_rsi, "RSI1 RSI2 RSI3"),
    ("MARSI", ind_marsi, "RSI10 RSI6"),
    ("WR", ind_wr, "WR1 WR2"),
    ("LWR", ind_lwr, "LWR1 LWR2"),
    ("CCI", ind_cci, "CCI"),
    ("BIAS", ind_bias, "BIAS1 BIAS2 BIAS3"),
    ("BIAS36", ind_bias36, "BIAS36 BIAS612 MABIAS"),
    ("BIAS_QL", ind_bias_ql, "BIAS BIASMA"),
    ("PSY", ind_psy, "PSY PSYMA"),
    ("ROC", ind_roc, "ROC MAROC"),
    ("MTM", ind_mtm, "MTM MTMMA"),
    ("OSC", ind_osc, "OSC MAOSC"),
    ("UOS", ind_uos, "UOS MAUOS"),
    ("ADTM", ind_adtm, "ADTM MAADTM"),
    ("ARBR", ind_arbr, "AR BR"),
    ("CR", ind_cr, "CR MA1 MA2 MA3 MA4"),
    ("ASI", ind_asi, "ASI ASIT"),
    ("MASS", ind_mass, "MASS MAMASS"),
    ("CYR", ind_cyr, "CYR MACYR"),
    ("CHO", ind_cho, "CHO MACHO"),
    ("VOL", ind_vol, "VOLUME MAVOL1 MAVOL2"),
    ("AMO", ind_amo, "AMOW AMO1 AMO2"),
    ("OBV", ind_obv, "OBV MAOBV"),
    ("VR", ind_vr, "VR MAVR"),
    ("EMV", ind_emv, "EMV MAEMV"),
    ("WVAD", ind_wvad, "WVAD MAWVAD"),
    ("VPT", ind_vpt, "VPT MAVPT"),
    ("NVI", ind_nvi, "NV MANVI"),
    ("PVI", ind_pvi, "PV MAPVI"),
    ("MFI", ind_mfi, "MFI"),
    ("WAD", ind_wad, "WAD MAWAD"),
    ("MIKE", ind_mike, "WR MR SR WS MS SS"),
    ("ENE", ind_ene, "UPPER LOWER ENE"),
    ("XS", ind_xs, "SUP SDN LUP LDN"),
    ("ATR", ind_atr, "MTR ATR"),
    ("CYC", ind_cyc, "CYC1 CYC2 CYC3"),
    ("TAPI", ind_tapi, "TAPI MATAPI"),
    ("BBIBOLL", ind_bbiboll, "BBIBOLL UPR DWN"),
    ("CDP", ind_cdp, "CDP AH NH NL AL"),
    ("AMV", ind_amv, "AMV1 AMV2 AMV3 AMV4"),
    ("MI", ind_mi, "MI"),
    ("DBCD", ind_dbcd, "DBCD MM"),
    ("PRICEOSC", ind_priceosc, "PRICEOSC"),
    ("ACD", ind_acd, "ACD MAACD"),
    ("VRSI", ind_vrsi, "VRSI1 VRSI2 VRSI3"),
    ("VOSC", ind_vosc, "VOSC"),
    ("VSTD", ind_vstd, "VSTD"),
]


# ---- screening conditions, trading systems and colour candles: bars where each line holds,
# leaving out the bars where it rests on a near tie (listed apart)

def CROSS(a, b):
    a, b = as_series(a), as_series(b)
    s = max(a.first, b.first)
    out = [None] * n_bars()
    out[s] = 0.0
    ties = a.ties | b.ties
    for i in range(s + 1, n_bars()):
        out[i] = 1.0 if a.v[i - 1] < b.v[i - 1] and a.v[i] >= b.v[i] else 0.0
        if near(a, b, i) or near(a, b, i - 1):
            ties.add(i)
    return S(s, out, ties)


def all_of(*conds):
    result = conds[0]
    for c in conds[1:]:
        result = and_(result, c)
    return result


def kdj_k_d():
    k, d, _ = ind_kdj()
    return k, d


def rsi_of(n):
    return rsi(n)


def sig_kdjcross():
    k, d = kdj_k_d()
    return [and_(CROSS(k, d), lt(k, 30))]


def sig_kdjdead():
    k, d = kdj_k_d()
    return [and_(CROSS(d, k), gt(k, 70))]


def sig_malong():
    m1, m2, m3 = MA(C, 5), MA(C, 10), MA(C, 20)
    return [all_of(gt(C, m1), gt(m1, m2), gt(m2, m3))]


def sig_mike(up):
    wr_, _, _, ws, _, _ = ind_mike()
    return [CROSS(C, REF(wr_, 1)) if up else CROSS(REF(ws, 1), C)]


def cross_system(fast, slow):
    return [CROSS(fast, slow), CROSS(slow, fast)]


def sys_kdj():
    k, d = kdj_k_d()
    return [and_(CROSS(k, d), lt(k, 30)), and_(CROSS(d, k), gt(k, 70))]


def sys_boll():
    mid, ub, lb = ind_boll()
    return [CROSS(C, lb), CROSS(ub, C)]


def sys_dmi():
    pdi, mdi, _, _ = ind_dmi()
    return cross_system(pdi, mdi)


def sys_rsi():
    r = rsi(6)
    return [CROSS(r, 20), CROSS(80, r)]


def sys_sar():
    return cross_system(C, SAR(10, 2, 20))


def sys_trix():
    return cross_system(*ind_trix())


def sys_dma():
    return cross_system(*ind_dma())


def sys_cci():
    cci = ind_cci()[0]
    return [CROSS(cci, -100), CROSS(100, cci)]


def sys_wr():
    w = wr(10)
    return [CROSS(80, w), CROSS(w, 20)]


def body():
    return ABS(sub(C, O))


def low_shadow():
    return sub(MIN(O, C), L)


def up_shadow():
    return sub(H, MAX(O, C))


def small_body_with_shadow(long_shadow, short_shadow, trend):
    b = body()
    return [all_of(trend, ge(long_shadow, mul(2, b)), le(short_shadow, mul(b, 0.3)), gt(H, L), gt(b, 0))]


def r(x, n):
    return REF(x, n)


def candle_star(morning):
    star = ABS(sub(r(C, 1), r(O, 1)))
    mid2 = div(add(r(O, 2), r(C, 2)), 2)
    if morning:
        body1 = sub(r(O, 2), r(C, 2))
        gap = lt(MAX(r(O, 1), r(C, 1)), r(C, 2))
        third = and_(gt(C, O), gt(C, mid2))
    else:
        body1 = sub(r(C, 2), r(O, 2))
        gap = gt(MIN(r(O, 1), r(C, 1)), r(C, 2))
        third = and_(lt(C, O), lt(C, mid2))
    return [all_of(gt(body1, mul(r(C, 3), 0.02)), lt(star, mul(body1, 0.3)), gap, third)]


def candle_engulf(bull):
    if bull:
        return [all_of(lt(r(C, 1), r(O, 1)), gt(C, O), le(O, r(C, 1)), ge(C, r(O, 1)),
                       gt(sub(C, O), sub(r(O, 1), r(C, 1))))]
    return [all_of(gt(r(C, 1), r(O, 1)), lt(C, O), ge(O, r(C, 1)), le(C, r(O, 1)),
                   gt(sub(O, C), sub(r(C, 1), r(O, 1))))]


def candle_piercing():
    mid1 = div(add(r(O, 1), r(C, 1)), 2)
    return [all_of(gt(sub(r(O, 1), r(C, 1)), mul(r(C, 1), 0.02)), lt(O, r(L, 1)), gt(C, mid1), lt(C, r(O, 1)))]


def candle_darkcloud():
    mid1 = div(add(r(O, 1), r(C, 1)), 2)
    return [all_of(gt(sub(r(C, 1), r(O, 1)), mul(r(O, 1), 0.02)), gt(O, r(H, 1)), lt(C, mid1), gt(C, r(O, 1)))]


def candle_three(up):
    if up:
        step = all_of(gt(C, O), gt(C, r(C, 1)), gt(O, r(O, 1)), lt(O, r(C, 1)))
        return [all_of(step, r(step, 1), gt(r(C, 2), r(O, 2)))]
    step = all_of(lt(C, O), lt(C, r(C, 1)), lt(O, r(O, 1)), gt(O, r(C, 1)))
    return [all_of(step, r(step, 1), lt(r(C, 2), r(O, 2)))]


def candle_harami():
    body1 = ABS(sub(r(C, 1), r(O, 1)))
    return [all_of(gt(body1, mul(r(C, 1), 0.02)), lt(MAX(O, C), MAX(r(O, 1), r(C, 1))),
                   gt(MIN(O, C), MIN(r(O, 1), r(C, 1))), lt(ABS(sub(C, O)), mul(body1, 0.5)))]


SCREENING, TRADESYS, COLORCANDLE = 1, 2, 3
SIGNALS = [
    (SCREENING, "MACROSS", lambda: [CROSS(MA(C, 5), MA(C, 10))]),
    (SCREENING, "MADEAD", lambda: [CROSS(MA(C, 10), MA(C, 5))]),
    (SCREENING, "MACDCROSS", lambda: [CROSS(ind_macd()[0], ind_macd()[1])]),
    (SCREENING, "MACDDEAD", lambda: [CROSS(ind_macd()[1], ind_macd()[0])]),
    (SCREENING, "KDJCROSS", sig_kdjcross),
    (SCREENING, "KDJDEAD", sig_kdjdead),
    (SCREENING, "RSILOW", lambda: [lt(rsi(6), 20)]),
    (SCREENING, "RSIHIGH", lambda: [gt(rsi(6), 80)]),
    (SCREENING, "WRLOW", lambda: [gt(wr(10), 80)]),
    (SCREENING, "WRHIGH", lambda: [lt(wr(10), 20)]),
    (SCREENING, "BOLLUP", lambda: [CROSS(C, ind_boll()[1])]),
    (SCREENING, "BOLLDOWN", lambda: [CROSS(ind_boll()[2], C)]),
    (SCREENING, "MIKEUP", lambda: sig_mike(True)),
    (SCREENING, "MIKEDOWN", lambda: sig_mike(False)),
    (SCREENING, "VOLBREAK", lambda: [and_(gt(VOL, mul(MA(VOL, 5), 2)), gt(C, REF(C, 1)))]),
    (SCREENING, "VOLHIGH", lambda: [gt(VOL, REF(HHV(VOL, 20), 1))]),
    (SCREENING, "NEWHIGH", lambda: [ge(C, HHV(H, 60))]),
    (SCREENING, "NEWLOW", lambda: [le(C, LLV(L, 60))]),
    (SCREENING, "MALONG", sig_malong),
    (TRADESYS, "MASYS", lambda: cross_system(MA(C, 5), MA(C, 20))),
    (TRADESYS, "MACDSYS", lambda: cross_system(*ind_macd()[:2])),
    (TRADESYS, "KDJSYS", sys_kdj),
    (TRADESYS, "BOLLSYS", sys_boll),
    (TRADESYS, "EXPMASYS", lambda: cross_system(*ind_expma())),
    (TRADESYS, "DMISYS", sys_dmi),
    (TRADESYS, "RSISYS", sys_rsi),
    (TRADESYS, "SARSYS", sys_sar),
    (TRADESYS, "TRIXSYS", sys_trix),
    (TRADESYS, "DMASYS", sys_dma),
    (TRADESYS, "CCISYS", sys_cci),
    (TRADESYS, "WRSYS", sys_wr),
    (COLORCANDLE, "BIGRISE", lambda: [gt(div(C, O), 1.05)]),
    (COLORCANDLE, "BIGFALL", lambda: [lt(div(C, O), 0.95)]),
    (COLORCANDLE, "DOJI", lambda: [and_(lt(div(ABS(sub(C, O)), O), 0.003), gt(H, L))]),
    (COLORCANDLE, "MABULL", lambda: [and_(gt(MA(C, 5), MA(C, 10)), gt(MA(C, 10), MA(C, 20)))]),
    (COLORCANDLE, "MORNSTAR", lambda: candle_star(True)),
    (COLORCANDLE, "EVENSTAR", lambda: candle_star(False)),
    (COLORCANDLE, "HAMMER", lambda: small_body_with_shadow(low_shadow(), up_shadow(), lt(C, MA(C, 10)))),
    (COLORCANDLE, "HANGMAN", lambda: small_body_with_shadow(low_shadow(), up_shadow(), gt(C, MA(C, 10)))),
    (COLORCANDLE, "SHOOTSTAR", lambda: small_body_with_shadow(up_shadow(), low_shadow(), gt(C, MA(C, 10)))),
    (COLORCANDLE, "BULLENGULF", lambda: candle_engulf(True)),
    (COLORCANDLE, "BEARENGULF", lambda: candle_engulf(False)),
    (COLORCANDLE, "PIERCING", candle_piercing),
    (COLORCANDLE, "DARKCLOUD", candle_darkcloud),
    (COLORCANDLE, "REDTHREE", lambda: candle_three(True)),
    (COLORCANDLE, "BLACKCROW", lambda: candle_three(False)),
    (COLORCANDLE, "HARAMI", candle_harami),
]


def main():
    out = sys.stdout
    out.write("# System indicators over the generated security; written by make_reference.py.\n")
    out.write("BARS %d\n" % len(ROWS))
    for r in ROWS:
        out.write(" ".join(r) + "\n")
    for name, fn, names in INDICATORS:
        lines = fn()
        labels = names.split()  # "-": a line without a name
        assert len(labels) == len(lines), name
        for k, (label, s) in enumerate(zip(labels, lines)):
            values = s.v[s.first:]
            scale = max(abs(v) for v in values)
            out.write("LINE %s %d %s %d %.9g\n" % (name, k, label, s.first, scale))
            out.write(" ".join("%.9g" % v for v in values) + "\n")
    for kind, name, fn in SIGNALS:
        for k, s in enumerate(fn()):
            bars = [i for i in range(s.first, n_bars()) if abs(s.v[i]) > FLT_MIN and i not in s.ties]
            ties = sorted(s.ties)
            out.write("SIGNAL %d %s %d %d %d %d\n" % (kind, name, k, s.first, len(bars), len(ties)))
            out.write(" ".join(str(i) for i in bars) + "\n")
            out.write(" ".join(str(i) for i in ties) + "\n")


main()
