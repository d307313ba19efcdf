"""An independent back-tester for the trading-system test.

Reads the JSON the test wrote (the bars of each security, the signal words
the formula gave, the settings of each configuration and what the program
booked and counted) and simulates every security again with pandas and
numpy: entries by the money rules, exits, the five stops, the forced close,
the per-bar and signal statistics, then the 51 statistics and the total
over all securities. Prints every difference; exits 1 when there is one.

Stored quantities are float32, as the program keeps them; thresholds are
computed in double and then stored, as it does.
"""
import json
import math
import sys

import numpy as np
import pandas as pd

f = np.float32
FLT_MIN = 1.1754944e-38
INTEGER_STATS = {4, 7, 8, 14, 15, 22, 23, 24, 25, 34, 35, 40, 42, 45}


def shares_of(position):
    return int(f(position) + f(0.1))


class Item:
    def __init__(self):
        self.s = [f(0)] * 51
        for i in INTEGER_STATS:
            self.s[i] = 0
        self.success = f(0)
        self.day = [f(0), f(0), f(0)]
        self.target_day = f(0)
        self.hold = self.win_hold = self.loss_hold = 0
        self.flat_stretches = 1
        self.flat_run = 0
        self.closed = False
        self.exit_bar = -1
        self.avg = [f(0), f(0)]
        self.entry_bar = [-1, -1]
        self.entry_price = [f(0), f(0)]
        self.pos = [f(0), f(0)]
        self.start_time = self.end_time = 0


def simulate(bars, words, first, last, lot, cfg):
    """bars: DataFrame with time, open, high, low, close (float32)."""
    item = Item()
    s = item.s
    n = len(bars)
    t = bars["time"].to_numpy()
    o = bars["open"].to_numpy(dtype=np.float32)
    h = bars["high"].to_numpy(dtype=np.float32)
    lo = bars["low"].to_numpy(dtype=np.float32)
    c = bars["close"].to_numpy(dtype=np.float32)
    rb = float(f(cfg["buyFee"])) / 100.0
    rs = float(f(cfg["sellFee"])) / 100.0
    lot = lot if lot > 0 else 1
    trades = []
    state = {"cash": f(cfg["capital"]), "last_time": 0, "wins": 0, "losses": 0}
    item.start_time, item.end_time = int(t[first]), int(t[last])
    s[35] = last - first + 1
    s[26] = f(cfg["capital"])
    if c[first] > 0:
        s[30] = f(f(c[last] - c[first]) / c[first] * f(100))

    def price_of(i, kind):
        if kind >= 5:
            if i == n - 1:
                return f(0)
            i += 1
            kind -= 5
        return [None, o, h, lo, c][kind][i]

    def add_trade(time, kind, price, shares):
        side = 1 if kind in (2, 3, 5) or 11 <= kind <= 15 else 0
        shares = f(shares)
        amount = f(shares * f(price))
        if kind in (0, 2):
            fee = f(float(f(cfg["buyFee"])) / 100.0 * float(amount))
            state["cash"] = f(state["cash"] - f(amount + fee))
            if not item.closed:
                s[27] = f(float(s[27]) + float(f(amount + fee)))
            pos = item.pos[side]
            item.avg[side] = f(f(f(item.avg[side] * pos) + amount + fee) / f(pos + shares))
            item.pos[side] = f(pos + shares)
            s[39] = max(s[39], item.pos[side])
            rec_shares, profit = shares, f(0)
        else:
            item.closed = True
            fee = f(float(f(cfg["sellFee"])) / 100.0 * float(amount))
            state["cash"] = f(state["cash"] + f(amount - fee))
            rec_shares = -shares
            profit = f(amount - f(shares * item.avg[side]))
            if side:
                profit = -profit
            profit = f(profit - fee)
            item.pos[side] = f(item.pos[side] - shares)
            s[0] = f(s[0] + profit)
            hold = item.exit_bar - item.entry_bar[side]
            item.hold += hold
            if profit > FLT_MIN:
                s[25 if side else 24] += 1
                s[9] = max(s[9], profit)
                s[8] += 1
                s[2] = f(s[2] + profit)
                state["wins"] += 1
                state["losses"] = 0
                s[14] = max(s[14], state["wins"])
                item.win_hold += hold
            elif profit < -FLT_MIN:
                s[10] = min(s[10], profit)
                s[7] += 1
                s[3] = f(s[3] + profit)
                state["losses"] += 1
                state["wins"] = 0
                s[15] = max(s[15], state["losses"])
                item.loss_hold += hold
            s[4] += 1
            s[23 if side else 22] += 1
            if shares_of(item.pos[0]) == 0 and shares_of(item.pos[1]) == 0 and item.exit_bar < last:
                item.flat_stretches += 1
                item.flat_run = 0
        s[32] = f(s[32] + amount)
        s[33] = f(s[33] + fee)
        if time < state["last_time"]:
            time = state["last_time"] + 1
        state["last_time"] = time
        trades.append([int(time), int(kind), float(f(price)), float(f(rec_shares)), float(f(profit))])

    def time_of(bar):
        return int(t[min(max(bar, 0), n - 1)])

    def walk_stops(side, frm, to, run_start, may_buy):
        is_long = side == 0
        touch = cfg["stopConditionPrice"] == 1
        flags = list(cfg["stopFlags"])
        any_stop = any(flags)
        entry = item.entry_price[side]
        cost = (1.0 + rb) * float(entry) if is_long else (1.0 - rb) * float(entry)
        best = extreme = entry
        dd = 0
        j = frm
        while j <= to and shares_of(item.pos[side]) >= 1:
            sh = shares_of(item.pos[side])
            hn, ln = float(h[j]) * (1.0 - rb), float(lo[j]) * (1.0 - rb)
            bv = f((hn - cost) * sh if is_long else (cost - ln) * sh)
            wv = f((ln - cost) * sh if is_long else (cost - hn) * sh)
            s[20] = max(s[20], bv)
            s[21] = min(s[21], wv)
            if not any_stop:
                j += 1
                continue
            stop_price = f(0)
            fired = -1
            if flags[1]:
                tp = float(f(cfg["targetProfit"]))
                target = f((1.0 + tp) * cost / (1.0 - rb) if is_long else (1.0 - tp) * cost / (1.0 + rb))
                if not touch:
                    hit = c[j] >= target if is_long else c[j] <= target
                    stop_price = c[j] if hit else f(0)
                else:
                    hit = h[j] >= target if is_long else lo[j] <= target
                    stop_price = target if hit else f(0)
                if hit:
                    fired = 1
                    flags[1] = 0
            if flags[2] and fired < 0:
                ml = float(f(cfg["maxLoss"]))
                target = f((1.0 - ml) * cost / (1.0 - rb) if is_long else (1.0 + ml) * cost / (1.0 + rb))
                if not touch:
                    hit = c[j] <= target if is_long else c[j] >= target
                    stop_price = c[j] if hit else f(0)
                else:
                    hit = lo[j] <= target if is_long else h[j] >= target
                    stop_price = target if hit else f(0)
                if hit:
                    fired = 2
                    flags[2] = 0
            if flags[3]:
                dd += 1
                v = (h[j] if is_long else lo[j]) if touch else c[j]
                if (v > best) if is_long else (v < best):
                    best = v
                    dd = 0
                elif fired < 0 and dd <= cfg["drawdownBars"] and best != 0:
                    fall = f(f(best - lo[j]) / best) if is_long else f(f(h[j] - best) / best)
                    if fall >= f(cfg["drawdown"]):
                        fired = 3
                        flags[3] = 0
            if flags[4] and fired < 0:
                v = (h[j] if is_long else lo[j]) if touch else c[j]
                extreme = max(extreme, v) if is_long else min(extreme, v)
                if j - item.entry_bar[side] == cfg["sidewaysBars"]:
                    rise = float(f(cfg["sidewaysRise"]))
                    limit = f((1.0 + rise) * cost / (1.0 - rb) if is_long else (1.0 - rise) * cost / (1.0 + rb))
                    if (extreme <= limit) if is_long else (extreme >= limit):
                        stop_price = c[j]
                        fired = 4
                        flags[4] = 0
            if flags[0] and fired < 0 and j - item.entry_bar[side] == cfg["targetPeriod"]:
                fired = 0
                flags[0] = 0
            if fired >= 0:
                close = int(f(f(sh) * f(cfg["proportions"][fired])) + f(0.5))
                if close >= 1:
                    action, price = j, c[j]
                    if cfg["stopClosingPrice"] == 1 and stop_price > 0:
                        price = stop_price
                    elif cfg["stopClosingPrice"] == 2 and j + 1 < n:
                        action, price = j + 1, o[j + 1]
                    item.exit_bar = action
                    kind = (6 + fired) if is_long else (11 + fired)
                    add_trade(time_of(action), kind, price, close)
                    run_start[side] = -1
                    if j == to:
                        may_buy[0] = False
            j += 1

    def success(side, i, price, action_time):
        is_long = side == 0
        p = float(f(cfg["successProfit"])) / 100.0
        thr = f((1.0 + p) * (1.0 + rb) * float(price) / (1.0 - rs) if is_long
                else (1.0 - p) * (1.0 - rb) * float(price) / (1.0 + rs))
        hz = min(i + cfg["successBars"], n - 1)
        window_h = h[i + 1:hz + 1]
        window_l = lo[i + 1:hz + 1]
        if (window_h > thr).any() if is_long else (window_l < thr).any():
            item.success = f(item.success + f(1))

        def beats(close):
            return f(float(close) / (1.0 - rs)) > thr if is_long else f(float(close) / (1.0 + rs)) < thr
        d = i
        for k, days in enumerate((5, 10, 20)):
            if d + days < n and beats(c[d + days]):
                item.day[k] = f(item.day[k] + f(1))
        if i + cfg["successBars"] < n and beats(c[i + cfg["successBars"]]):
            item.target_day = f(item.target_day + f(1))

    previous = -1
    run_start = [-1, -1]
    last_money = [f(0), f(0)]
    last_price = f(0)
    money_mode, consec = cfg["moneyMode"], cfg["consecutiveMode"]
    kinds = cfg["priceKinds"]
    for i in range(first, last + 1):
        held = shares_of(item.pos[0]) + shares_of(item.pos[1])
        if held > 0:
            s[38] = f(s[38] + f(held))
            value = float(held) * float(c[i])
            ratio = f(value / (value + float(state["cash"])) * 100.0)
            s[36] = f(s[36] + ratio)
            s[37] = max(s[37], ratio)
        else:
            s[40] += 1
            item.flat_run += 1
            s[42] = max(s[42], item.flat_run)
        sig = int(words[i])
        if i < last and sig == 0:
            continue
        if sig != 0 and (sig & 10):
            s[45] += 1
        may_buy = [i < last]
        if previous >= 0:
            for side in (0, 1):
                if shares_of(item.pos[side]) >= 1:
                    walk_stops(side, previous + 1, i, run_start, may_buy)
        if i == last:
            for side in (0, 1):
                sh = shares_of(item.pos[side])
                if sh >= 1:
                    item.exit_bar = i
                    add_trade(int(t[i]), 5 if side else 4, c[i], sh)
            previous = i
            continue
        side = 1 if sig & 24 else 0
        if not (sig & 10):
            kind = kinds[3 if side else 1]
            price = price_of(i, kind)
            action = i + 1 if kind >= 5 else i
            sh = shares_of(item.pos[side])
            if sh >= 1:
                run_start[side] = -1
                item.exit_bar = action
                add_trade(time_of(action), 3 if side else 1, price, sh)
            previous = i
            continue
        repeat = False
        if run_start[side] < 0:
            run_start[side] = i
        elif money_mode != 0 and consec != 0:
            repeat = True
            if cfg["ignoreRepeats"] and i - run_start[side] < cfg["ignoreWindow"]:
                previous = i
                continue
        shares = 0
        action = i
        if may_buy[0]:
            kind = kinds[2 if side else 0]
            last_price = price_of(i, kind)
            action = i + 1 if kind >= 5 else i
            cash = state["cash"]
            if repeat:
                money = last_money[side]
                if consec == 2:
                    money = f(float(money) * (1.0 - float(f(cfg["consecutiveChange"])) / 100.0))
                elif consec == 3:
                    money = f(float(money) * (1.0 + float(f(cfg["consecutiveChange"])) / 100.0))
                money = min(money, cash)
            else:
                money = cash
                if money_mode == 1:
                    money = min(money, f(float(cash) * (float(f(cfg["amount"])) / 100.0)))
                elif money_mode == 2 and cash > f(cfg["amount"]):
                    money = f(cfg["amount"])
            last_money[side] = money
            if last_price > 0:
                shares = int(float(money) / ((1.0 + rb) * float(last_price)) + 0.1)
            if money_mode == 3 and not repeat and shares > f(cfg["amount"]):
                shares = int(f(cfg["amount"]) + f(0.1))
            if shares > 0 and not cfg["oddLots"]:
                shares -= shares % lot
            if shares > 0:
                item.entry_price[side] = last_price
                item.entry_bar[side] = action
        success(side, i, last_price, None)
        if shares > 0:
            item.exit_bar = action
            add_trade(time_of(action), 2 if side else 0, last_price, shares)
        previous = i
    if item.flat_stretches > 0:
        s[43] = f(s[40] // item.flat_stretches)
    return item, trades


def derive(item):
    s = item.s
    s[0] = f(s[2] + s[3])
    if s[26] > 1.0:
        s[1] = f(f(s[0] / s[26]) * f(100))
    effective = f(f(s[0] / s[27]) * f(100)) if s[27] > 1.0 else f(0)
    s[34] = int((item.end_time - item.start_time) / 86400)
    years = s[34] * (1.0 / 365.0)
    if s[4] > 0:
        s[5] = f(f(f(s[8]) / f(s[4])) * f(100))
        s[13] = f(s[2] / f(s[4]))
        s[16] = f(f(item.hold) / f(s[4]))
    if s[8] > 0:
        s[11] = f(s[2] / f(s[8]))
        s[17] = f(f(item.win_hold) / f(s[8]))
    if s[7] > 0:
        s[12] = f(s[3] / f(s[7]))
        s[18] = f(item.loss_hold // s[7])
    gain, loss = abs(float(s[2])), abs(float(s[3]))
    if gain + loss > FLT_MIN:
        s[19] = f((gain - loss) / (gain + loss))
    if years > FLT_MIN:
        s[6] = f(s[4] / years)
        s[46] = f(s[45] / years)
        def cagr(pct):
            # (1 + r)^(1/years) - 1; a loss of everything or more is -100 % a year.
            base = 1.0 + float(pct) / 100.0
            return f((base ** (1.0 / years) - 1.0) * 100.0) if base > 0 else f(-100)
        s[28] = cagr(s[1])
        s[29] = cagr(effective)
        s[31] = cagr(s[30])
    if s[35] > 0:
        s[41] = f(f(f(s[40]) / f(s[35])) * f(100))
        s[36] = f(s[36] / f(s[35]))
        s[38] = f(s[38] / f(s[35]))
    if s[45] > 0:
        s[44] = f(f(item.success / f(s[45])) * f(100))
        for k, idx in enumerate((47, 48, 49)):
            s[idx] = f(f(item.day[k] / f(s[45])) * f(100))
        s[50] = f(f(item.target_day / f(s[45])) * f(100))


SUMS = {2, 3, 4, 7, 8, 22, 23, 24, 25, 26, 27, 32, 33, 45}
MAXIMA = {9, 14, 15, 20, 37, 39, 42}
MINIMA = {10, 21}


def total_of(items, start, end):
    total = Item()
    total.start_time, total.end_time = start, end
    for it in items:
        for i in range(51):
            if i in SUMS:
                total.s[i] = total.s[i] + it.s[i] if i in INTEGER_STATS else f(total.s[i] + it.s[i])
            elif i in MAXIMA:
                total.s[i] = max(total.s[i], it.s[i])
            elif i in MINIMA:
                total.s[i] = min(total.s[i], it.s[i])
        if it.s[35] > 0 and (total.s[35] == 0 or it.s[35] < total.s[35]):
            total.s[35] = it.s[35]
        total.success = f(total.success + it.success)
        total.day = [f(a + b) for a, b in zip(total.day, it.day)]
        total.target_day = f(total.target_day + it.target_day)
        total.hold += it.hold
        total.win_hold += it.win_hold
        total.loss_hold += it.loss_hold
    derive(total)
    return total


def close_enough(a, b):
    return math.isclose(float(a), float(b), rel_tol=2e-4, abs_tol=2e-2)


def main():
    data = json.load(open(sys.argv[1]))
    problems = []
    checked = 0
    kinds = set()
    for run in data["runs"]:
        cfg = run["settings"]
        items = []
        for sec, result in zip(data["securities"], run["results"]):
            bars = pd.DataFrame(sec["bars"], columns=["time", "open", "high", "low", "close"])
            bars = bars.astype({"time": np.int64, "open": np.float32, "high": np.float32,
                                "low": np.float32, "close": np.float32})
            words = np.zeros(len(bars), dtype=np.int64)
            first, last = result["first"], result["last"]
            words[first:last + 1] = result["words"]
            item, trades = simulate(bars, words, first, last, sec["lot"], cfg)
            kinds.update(k for _, k, _, _, _ in trades)
            derive(item)
            items.append(item)
            where = "%s %s %s" % (run["name"], run["formula"], sec["code"])
            if len(trades) != len(result["trades"]):
                problems.append("%s: %d trades, the program booked %d" % (where, len(trades), len(result["trades"])))
            else:
                for k, (mine, theirs) in enumerate(zip(trades, result["trades"])):
                    if mine[0] != theirs[0] or mine[1] != theirs[1] or not all(
                            close_enough(x, y) for x, y in zip(mine[2:], theirs[2:])):
                        problems.append("%s trade %d: %s against %s" % (where, k, mine, theirs))
                        break
            for i in range(51):
                if not close_enough(item.s[i], result["stats"][i]):
                    problems.append("%s statistic %d: %r against %r" % (where, i, float(item.s[i]),
                                                                         result["stats"][i]))
            checked += 1
        total = total_of(items, data["start"], data["end"])
        for i in range(51):
            if i in (30, 36, 38, 40, 43):
                continue
            if not close_enough(total.s[i], run["total"][i]):
                problems.append("%s %s total statistic %d: %r against %r" % (run["name"], run["formula"], i,
                                                                              float(total.s[i]), run["total"][i]))
    for p in problems[:40]:
        print(p)
    print("trade kinds booked: %s" % " ".join(str(k) for k in sorted(kinds)))
    print("%d securities checked, %d differences" % (checked, len(problems)))
    sys.exit(1 if problems or checked == 0 else 0)


if __name__ == "__main__":
    main()
