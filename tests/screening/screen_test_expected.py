#!/usr/bin/python3
"""Independent computation of the signal success-rate test's expected results.

The fixture market is 20 securities of day bars made from integer cents by a
64-bit linear congruential generator (the C++ test makes the same bars from
the same numbers). The condition is the close above 10.00 over a test range;
each bar where it holds is a signal. For several test settings this script
follows every signal with pandas rolling windows and writes, per security,
the statistics, then the 80 buckets of successes and failures and the report
text, to data/screen_test_expected.txt. The C++ test reads the file and
needs no Python.

Run:  /usr/bin/python3 tests/screening/screen_test_expected.py > tests/screening/data/screen_test_expected.txt
"""
import numpy as np
import pandas as pd

MASK = (1 << 64) - 1
SECURITIES = 20
BARS = 300
FIRST_TIME = 1577862000  # 2020-01-01 15:00 China time
DAY = 86400
CHINA = 8 * 3600
THRESHOLD = np.float32(10.0)
START_BAR, END_BAR = 40, 280


class Lcg:
    def __init__(self, seed):
        self.x = seed & MASK

    def next(self, n):
        self.x = (self.x * 6364136223846793005 + 1442695040888963407) & MASK
        return (self.x >> 33) % n


def market():
    out = []
    for s in range(SECURITIES):
        r = Lcg(1000 + s)
        close = 900 + r.next(200)
        rows = []
        for i in range(BARS):
            open_ = max(50, close + r.next(11) - 5)
            close = max(50, close + r.next(61) - 30)
            high = max(open_, close) + r.next(20)
            low = max(10, min(open_, close) - r.next(20))
            rows.append((FIRST_TIME + i * DAY, open_, high, low, close))
        df = pd.DataFrame(rows, columns=["time", "open", "high", "low", "close"])
        for c in ["open", "high", "low", "close"]:
            df[c] = (df[c].astype(np.float32) / np.float32(100)).astype(np.float32)
        out.append(df)
    return out


def day_start(t):
    return (t + CHINA) // DAY * DAY - CHINA


def test(df, hits, end_time, hold, target, short, delay, kind):
    last = int(df.index[df["time"] <= end_time].max()) if (df["time"] <= end_time).any() else len(df) - 1
    hi = df["high"].astype(np.float64)
    lo = df["low"].astype(np.float64)
    # the best high and low of the hold bars that start at each bar
    fwd_hi = hi[::-1].rolling(hold, min_periods=1).max()[::-1]
    fwd_lo = lo[::-1].rolling(hold, min_periods=1).min()[::-1]
    st = dict(signals=0, succ=0, fail=0, unc=0, maxp=0.0, rate=0.0, avg1=0.0, avg2=0.0, two=0, three=0, losing=0)
    s1 = s2 = 0.0
    first = True
    events = []
    for h in hits:
        bar = int(df.index[day_start(df["time"]) == day_start(h)][0])
        price_col = {4: "close", 1: "open", 9: "close", 6: "open"}[kind]
        entry_bar = bar + 1 if kind >= 5 else bar
        if entry_bar >= len(df):
            entry = 0.0
        else:
            entry = float(df[price_col].iloc[entry_bar])
        if not entry > 0:
            continue
        was_first, first = first, False
        start = bar + 1 + (1 if kind >= 5 else 0) + (delay - 1 if delay > 0 else 0)
        if start > last:
            st["unc"] += 1
        else:
            full_end = start + hold - 1
            end = min(full_end, last)
            n = end - start + 1
            whi = hi.iloc[start:end + 1].max() if n < hold else fwd_hi.iloc[start]
            wlo = lo.iloc[start:end + 1].min() if n < hold else fwd_lo.iloc[start]
            close = float(df["close"].iloc[end])
            p1 = np.float32((entry - wlo) / entry * 100 if short else (whi - entry) / entry * 100)
            p2 = np.float32((entry - close) / entry * 100 if short else (close - entry) / entry * 100)
            completed = True
            if p1 >= target:
                st["succ"] += 1
                events.append((h, "s"))
                st["two"] += int(p1 > 2 * target)
                st["three"] += int(p1 > 3 * target)
            elif end == full_end:
                st["fail"] += 1
                events.append((h, "f"))
            else:
                st["unc"] += 1
                completed = False
            st["maxp"] = float(p1) if was_first else max(st["maxp"], float(p1))
            if completed:
                s1 += float(p1)
                s2 += float(p2)
                st["losing"] += int(p2 < 0)
        st["signals"] = st["unc"] + st["succ"] + st["fail"]
        if st["succ"] + st["fail"] > 0:
            st["rate"] = st["succ"] / (st["succ"] + st["fail"]) * 100
        if st["signals"] > 0:
            st["avg1"] = s1 / st["signals"]
            st["avg2"] = s2 / st["signals"]
    return st, events


def buckets(events, start, end):
    width = max(1, -(-(end - start) // 80))
    succ = np.zeros(80, dtype=int)
    fail = np.zeros(80, dtype=int)
    for t, what in events:
        b = min(79, max(0, (t - start) // width))
        (succ if what == "s" else fail)[b] += 1
    return width, succ, fail


def report(stats, names):
    n = len(stats)
    with_signals = [s for s in stats if s["signals"] > 0]
    completed = [(s, nm) for s, nm in zip(stats, names) if s["succ"] + s["fail"] > 0]
    lines = ["\t\t\t测试结果 \r\n", "测试证券数:%d\r\n" % n]
    lines.append("共发出指示:%d 成功指示:%d 失败指示:%d 未完成指示:%d\r\n" % (
        sum(s["signals"] for s in stats), sum(s["succ"] for s in stats),
        sum(s["fail"] for s in stats), sum(s["unc"] for s in stats)))
    mean_rate = np.mean([float(np.float32(s["rate"])) for s in with_signals]) if with_signals else 0.0
    over50 = sum(1 for s, _ in completed if np.float32(s["rate"]) >= 50)
    lines.append("平均成功率:%.2f%%, 成功率达到50%%的证券有:%.2f%%\r\n" % (mean_rate, over50 * 100.0 / n if n else 0.0))
    for key, label in (("avg1", "1"), ("avg2", "2")):
        total = sum(float(np.float32(s[key])) for s, _ in completed)
        overall = total / len(with_signals) if with_signals else 0.0
        mx_name = mn_name = ""
        mx = mn = 0.0
        seeded = False
        for idx, (s, nm) in enumerate(zip(stats, names)):
            if s["succ"] + s["fail"] == 0:
                continue
            v = float(np.float32(s[key]))
            if idx == 0:
                mx = mn = v
                mx_name = mn_name = nm
                seeded = True
                continue
            if v > mx:
                mx, mx_name = v, nm
            if v < mn:
                mn, mn_name = v, nm
        lines.append("利润%s总平均:%.2f%% 最大平均利润%s:%s %.2f%% 最小平均利润%s:%s %.2f%%\r\n" % (
            label, overall, label, mx_name, mx, label, mn_name, mn))
    return "".join(lines)


def main():
    dfs = market()
    names = ["S%02d" % s for s in range(SECURITIES)]
    start = day_start(FIRST_TIME + START_BAR * DAY)
    end = day_start(FIRST_TIME + END_BAR * DAY) + DAY - 1
    hits = []
    for df in dfs:
        inside = df[(df["time"] >= start) & (df["time"] <= end) & (df["close"] > THRESHOLD)]
        hits.append(list(inside["time"]))
    settings = [  # hold, target, short, delay, kind
        (20, 10.0, 0, 1, 4),
        (20, 5.0, 1, 1, 4),
        (10, 3.0, 0, 3, 4),
        (15, 4.0, 0, 1, 6),
    ]
    print("range", start, end)
    for hold, target, short, delay, kind in settings:
        print("setting", hold, target, short, delay, kind)
        all_stats, all_events = [], []
        for df, h in zip(dfs, hits):
            st, ev = test(df, h, end, hold, target, short, delay, kind)
            all_stats.append(st)
            all_events += ev
            print("stat", st["signals"], st["succ"], st["fail"], st["unc"], "%.5f" % st["maxp"], "%.5f" % st["rate"],
                  "%.5f" % st["avg1"], "%.5f" % st["avg2"], st["two"], st["three"], st["losing"])
        width, succ, fail = buckets(all_events, start, end)
        print("width", width)
        print("success", " ".join(map(str, succ)))
        print("failure", " ".join(map(str, fail)))
        print("report", report(all_stats, names).replace("\r\n", "|").replace("\t", "~"))


main()
