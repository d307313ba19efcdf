#!/usr/bin/env python3
"""Independent computation of the expected bars of the cycle-building tests.

Writes data/cycle_expected.txt: generated input bars (or ticks) and the bars
each period should give. The C++ test reads the file and needs no Python.
Written from the period rules alone with the standard library's calendar,
not from the C++ code: intraday groups of k base bars counted within each
China calendar day, calendar weeks from Sunday to Saturday, calendar months,
quarters and half-years, and today's minute bars built tick by tick.

Run:  python3 tests/securities/cycle_expected.py > tests/securities/data/cycle_expected.txt
"""
import datetime as dt
import sys

CN = dt.timezone(dt.timedelta(hours=8))


class Lcg:
    """A small deterministic generator (64-bit LCG)."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.s = (self.s * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        return self.s >> 33

    def uniform(self, lo, hi):
        return lo + (hi - lo) * (self.next() / float(1 << 31))

    def int(self, lo, hi):
        return lo + self.next() % (hi - lo + 1)


def ts(d, h=8, m=0, s=0):
    return int(dt.datetime(d.year, d.month, d.day, h, m, s, tzinfo=CN).timestamp())


def cn(t):
    return dt.datetime.fromtimestamp(t, CN)


def price(x):
    return round(x, 2)


def random_bar(rng, t, last):
    o = price(last * (1 + rng.uniform(-0.01, 0.01)))
    c = price(o * (1 + rng.uniform(-0.01, 0.01)))
    h = price(max(o, c) * (1 + rng.uniform(0, 0.005)))
    lo = price(min(o, c) * (1 - rng.uniform(0, 0.005)))
    v = float(rng.int(1, 500) * 100)
    a = round(v * (o + c) / 2, 0)
    return [t, o, h, lo, c, v, a]


def merge(group, futures):
    out = list(group[0])
    out[0] = group[-1][0]
    out[2] = max(b[2] for b in group)
    out[3] = min(b[3] for b in group)
    out[4] = group[-1][4]
    out[5] = sum(b[5] for b in group)
    out[6] = group[-1][6] if futures else sum(b[6] for b in group)
    return out


def group_by_key(bars, key, futures):
    out, cur, cur_key = [], [], None
    for b in bars:
        k = key(b)
        if cur and k != cur_key:
            out.append(merge(cur, futures))
            cur = []
        cur.append(b)
        cur_key = k
    if cur:
        out.append(merge(cur, futures))
    return out


def intraday_groups(bars, k, futures):
    out = []
    by_day = {}
    order = []
    for b in bars:
        d = cn(b[0]).date()
        if d not in by_day:
            by_day[d] = []
            order.append(d)
        by_day[d].append(b)
    for d in order:
        day = by_day[d]
        for i in range(0, len(day), k):
            out.append(merge(day[i:i + k], futures))
    return out


def week_key(b):
    d = cn(b[0]).date()
    # Python's weekday(): Monday 0 .. Sunday 6; the week starts on Sunday.
    return d - dt.timedelta(days=(d.weekday() + 1) % 7)


def month_key(b):
    d = cn(b[0])
    return (d.year, d.month)


def quarter_key(b):
    d = cn(b[0])
    return (d.year, (d.month - 1) // 3)


def half_key(b):
    d = cn(b[0])
    return (d.year, (d.month - 1) // 6)


def year_key(b):
    return cn(b[0]).year


def session_minutes(day):
    """End times of the trading minutes 09:30-11:30 and 13:00-15:00."""
    ends = []
    for (h0, m0), (h1, m1) in (((9, 30), (11, 30)), ((13, 0), (15, 0))):
        t = ts(day, h0, m0)
        stop = ts(day, h1, m1)
        while t < stop:
            t += 60
            ends.append(t)
    return ends


def minute_bars_from_ticks(ticks, ends, now_minute, open_price, futures):
    """Today's 1-minute bars: minute m takes the ticks in (end(m-1), end(m)]."""
    out = []
    last_minute = 0
    prev_v = prev_a = 0.0
    pos = 0
    for m, end in enumerate(ends, start=1):
        start = ends[m - 2] if m > 1 else 0
        taken = [t for t in ticks[pos:] if start < t[0] <= end]
        pos += len(taken)
        vol = amt = 0.0
        for t in taken:
            vol += t[2] - prev_v
            amt = t[3] if futures else amt + (t[3] - prev_a)
            prev_v, prev_a = t[2], t[3]
        if vol != 0:
            prices = [t[1] for t in taken]
            out.append([end, prices[0], max(prices), min(prices), prices[-1], vol, amt])
            last_minute = m
            continue
        if pos >= len(ticks):
            break
        p = out[-1][4] if out else open_price
        if p == 0:
            continue
        out.append([end, p, p, p, p, 0.0, 0.0])
        last_minute = m
    if out and now_minute > len(out):
        p = out[-1][4]
        for m in range(last_minute + 1, min(now_minute, len(ends)) + 1):
            out.append([ends[m - 1], p, p, p, p, 0.0, 0.0])
    return out


def trading_days(first, last, rng, holiday_chance):
    d = first
    days = []
    while d <= last:
        if d.weekday() < 5 and rng.uniform(0, 1) >= holiday_chance:
            days.append(d)
        d += dt.timedelta(days=1)
    return days


def emit_bars(tag, bars):
    for b in bars:
        print("%s %d %.4f %.4f %.4f %.4f %.1f %.1f" % (tag, b[0], b[1], b[2], b[3], b[4], b[5], b[6]))


def emit_case(name, cycle, group, futures, inputs, outputs):
    print("case %s %d %d %d" % (name, cycle, group, 1 if futures else 0))
    emit_bars("in", inputs)
    emit_bars("out", outputs)
    print("end")


def minute_fixture(rng, days, step):
    bars, last = [], 10.0
    for d in days:
        for end in session_minutes(d)[step - 1::step]:
            b = random_bar(rng, end, last)
            last = b[4]
            bars.append(b)
    return bars


def main():
    print("# generated by tests/securities/cycle_expected.py; do not edit")
    rng = Lcg(20240517)

    # Intraday groups across the lunch break: 5-minute bars of three days
    # (one of them a Friday before a weekend) and 1-minute bars of two days.
    days = [dt.date(2010, 6, 3), dt.date(2010, 6, 4), dt.date(2010, 6, 7)]
    min5 = minute_fixture(rng, days, 5)
    emit_case("min15", 5, 3, False, min5, intraday_groups(min5, 3, False))
    emit_case("min30", 6, 6, False, min5, intraday_groups(min5, 6, False))
    emit_case("min60", 7, 12, False, min5, intraday_groups(min5, 12, False))
    emit_case("multi45", 15, 9, False, min5, intraday_groups(min5, 9, False))
    min1 = minute_fixture(rng, days[:2], 1)
    emit_case("multi7", 15, 7, False, min1, intraday_groups(min1, 7, False))
    # Partial days: the first and last day start mid-morning and end early.
    partial = min5[7:-13]
    emit_case("min15partial", 5, 3, False, partial, intraday_groups(partial, 3, False))

    # Day bars of three years with holidays, then a gap of a year.
    day_list = trading_days(dt.date(2003, 12, 29), dt.date(2006, 8, 15), rng, 0.04)
    day_list += trading_days(dt.date(2007, 9, 1), dt.date(2007, 12, 31), rng, 0.04)
    daybars, last = [], 8.0
    for d in day_list:
        b = random_bar(rng, ts(d), last)
        last = b[4]
        daybars.append(b)
    emit_case("week", 9, 0, False, daybars, group_by_key(daybars, week_key, False))
    emit_case("month", 10, 0, False, daybars, group_by_key(daybars, month_key, False))
    emit_case("quarter", 12, 0, False, daybars, group_by_key(daybars, quarter_key, False))
    emit_case("halfyear", 13, 0, False, daybars, group_by_key(daybars, half_key, False))
    emit_case("year", 11, 0, False, daybars, group_by_key(daybars, year_key, False))
    emit_case("monthfutures", 10, 0, True, daybars, group_by_key(daybars, month_key, True))
    multi = [merge(daybars[i:i + 5], False) for i in range(0, len(daybars), 5)]
    emit_case("multiday5", 16, 5, False, daybars, multi)

    # January 2005 directly followed by January 2006.
    jan = [d for d in trading_days(dt.date(2005, 1, 1), dt.date(2005, 1, 31), rng, 0)]
    jan += [d for d in trading_days(dt.date(2006, 1, 1), dt.date(2006, 1, 31), rng, 0)]
    janbars, last = [], 5.0
    for d in jan:
        b = random_bar(rng, ts(d), last)
        last = b[4]
        janbars.append(b)
    for name, cycle, key in (("gapmonth", 10, month_key), ("gapquarter", 12, quarter_key),
                             ("gaphalf", 13, half_key)):
        emit_case(name, cycle, 0, False, janbars, group_by_key(janbars, key, False))

    # Today's minute bars from ticks at the session edges (2010-06-01).
    day = dt.date(2010, 6, 1)
    ends = session_minutes(day)
    edge_times = [
        ts(day, 9, 15, 0), ts(day, 9, 25, 3),           # before the open: minute 1
        ts(day, 9, 30, 0), ts(day, 9, 31, 0),           # still minute 1 (ends 09:31)
        ts(day, 9, 31, 1),                              # minute 2
        ts(day, 9, 40, 30),                             # minutes 3..9 without trades
        ts(day, 11, 29, 59), ts(day, 11, 30, 0),        # minute 120
        ts(day, 11, 31, 0), ts(day, 12, 59, 59),        # the break: minute 121 (13:01)
        ts(day, 13, 0, 30),
        ts(day, 13, 45, 0), ts(day, 13, 45, 0),         # a tick without new volume
        ts(day, 14, 59, 59), ts(day, 15, 0, 0),         # minute 240
        ts(day, 15, 0, 2),                              # after the close: no bar
    ]
    ticks, cumv, cuma, p = [], 0.0, 0.0, 10.0
    for i, t in enumerate(edge_times):
        p = price(p + rng.uniform(-0.05, 0.05))
        if i != 12:
            dv = float(rng.int(1, 50) * 100)
            cumv += dv
            cuma += round(dv * p, 0)
        ticks.append([t, p, cumv, cuma])
    for name, now_minute, open_price, futures in (("ticks", 0, 10.0, False), ("ticksnow", 240, 10.0, False),
                                                  ("ticksfutures", 0, 10.0, True)):
        print("ticks %s %d %.4f %d" % (name, now_minute, open_price, 1 if futures else 0))
        for t in ticks:
            print("tick %d %.4f %.1f %.1f" % (t[0], t[1], t[2], t[3]))
        emit_bars("out", minute_bars_from_ticks(ticks, ends, now_minute, open_price, futures))
        print("end")
    # Only mid-morning ticks and the clock at 10:00: flat bars up to minute 30.
    few = [t for t in ticks if ts(day, 9, 40) <= t[0] <= ts(day, 9, 41)]
    print("ticks ticksflatnow 30 10.0000 0")
    for t in few:
        print("tick %d %.4f %.1f %.1f" % (t[0], t[1], t[2], t[3]))
    emit_bars("out", minute_bars_from_ticks(few, ends, 30, 10.0, False))
    print("end")


if __name__ == "__main__":
    sys.exit(main())
