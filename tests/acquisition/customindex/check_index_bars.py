"""The day bars of a custom index computed independently with pandas from the
members' bars (argv[1], JSON) and compared with the bars the program built
(argv[2], JSON). Exit 0 when every bar agrees within float precision."""
import json
import sys

import numpy as np
import pandas as pd

with open(sys.argv[1], encoding="utf-8") as f:
    given = json.load(f)
with open(sys.argv[2], encoding="utf-8") as f:
    built = json.load(f)

p = given["params"]
mode = p["mode"]
skip = (p["options"] & 2) != 0
minimum = max(2, p["minimumBars"])
base_value = p["baseValue"] if p["baseValue"] >= 1 else 1000.0
tiny = np.finfo(np.float32).tiny
cols = ["time", "open", "high", "low", "close", "volume", "amount"]

members = []
for m in given["members"]:
    if m["weight"] < 1 or len(m["bars"]) < minimum:
        continue
    df = pd.DataFrame(m["bars"], columns=cols).astype({"time": "int64"})
    df[cols[1:]] = df[cols[1:]].astype(np.float32).astype(np.float64)
    df["day"] = (df["time"] + 8 * 3600) // 86400
    prev = float(df["close"].iloc[minimum - 2])
    used = df.iloc[minimum - 1:].drop_duplicates("day", keep="first").set_index("day")
    members.append((float(np.float32(m["weight"])), prev, used))

days = pd.Index(sorted(set().union(*[set(u.index) for _, _, u in members])))
n = len(days)
sums = pd.DataFrame(0.0, index=days, columns=["open", "high", "low", "close", "volume", "amount", "count", "adjust"])
times = pd.Series(0, index=days, dtype="int64")
for w, prev, used in members:
    r = used.reindex(days)
    started = days >= used.index[0]
    has = r["close"].notna().to_numpy()
    last = r["close"].ffill().fillna(prev).to_numpy()
    take = has | (started & (not skip))
    for c in ["open", "high", "low", "close"]:
        v = np.where(has, r[c].to_numpy(), last) * w
        sums[c] += np.where(take & started, v, 0.0)
    sums["volume"] += np.where(has, r["volume"].to_numpy(), 0.0)
    sums["amount"] += np.where(has, r["amount"].to_numpy(), 0.0)
    sums["count"] += (take & started).astype(float)
    if mode <= 3:
        sums.loc[used.index[0], "adjust"] += w * prev
    unset = (times.to_numpy() == 0) & has
    times[unset] = r["time"].to_numpy()[unset].astype("int64")

prices = sums[["open", "high", "low", "close"]].copy()
if mode == 5:
    prices = prices.div(sums["count"].where(sums["count"] > 0), axis=0).ffill()
elif mode == 4:
    prices *= 0.0001

base_key = (p["baseDate"] + 8 * 3600) // 86400
after = np.nonzero(days.to_numpy() >= base_key)[0]
base = int(after[0]) if len(after) else 0

if mode <= 3:
    close = prices["close"].to_numpy()
    adjust = sums["adjust"].to_numpy()
    factor = np.ones(n)
    for i in range(1, n):
        if adjust[i] > tiny and close[i - 1] > tiny:
            factor[i] = (close[i - 1] + adjust[i]) / close[i - 1]
    # bar j takes the product of the factors of the dates after it
    after_product = np.append(np.cumprod(factor[::-1])[::-1][1:], 1.0)
    prices = prices.mul(after_product, axis=0)
    prices *= base_value / prices["close"].iloc[base]

prices = prices.iloc[base:]
top = np.maximum(prices["open"], prices["close"])
bottom = np.minimum(prices["open"], prices["close"])
want = pd.DataFrame({
    "time": times.iloc[base:],
    "open": prices["open"],
    "high": top + (prices["high"] - top) * 0.5,
    "low": bottom - (bottom - prices["low"]) * 0.5,
    "close": prices["close"],
    "volume": sums["volume"].iloc[base:],
    "amount": sums["amount"].iloc[base:],
})
got = pd.DataFrame(built["bars"], columns=cols)
if len(got) != len(want):
    print(f"bars: got {len(got)} want {len(want)}")
    sys.exit(1)
if not np.array_equal(got["time"].to_numpy(), want["time"].to_numpy()):
    print("times differ")
    sys.exit(1)
for c in cols[1:]:
    g = got[c].to_numpy(dtype=float)
    e = want[c].to_numpy(dtype=float)
    if not np.allclose(g, e, rtol=2e-5, atol=1e-4):
        bad = int(np.argmax(~np.isclose(g, e, rtol=2e-5, atol=1e-4)))
        print(f"{c} differs at bar {bad}: got {g[bad]} want {e[bad]}")
        sys.exit(1)
print(f"{len(got)} bars agree")
