"""The realtime value, divisor and contributions of a custom index computed
with pandas from its members' quotes (argv[1], JSON) and compared with what
the program computed (argv[2], JSON). Exit 0 when they agree."""
import json
import sys

import numpy as np
import pandas as pd

with open(sys.argv[1], encoding="utf-8") as f:
    given = json.load(f)
with open(sys.argv[2], encoding="utf-8") as f:
    got = json.load(f)

m = pd.DataFrame(given["members"], columns=["prev", "last", "weight"]).astype(np.float64)
mode = given["mode"]
index_prev = given["indexPrev"]
w = m["weight"] if mode not in (2, 5) else pd.Series(1.0, index=m.index)
scale = 0.0001 if mode == 4 else 1.0
base = m["prev"] * w * scale
now = m["last"] * w * scale
if mode == 4:
    divisor = 1.0
    value = now.sum()
    contributions = now - base
elif mode == 5:
    divisor = base.sum() / index_prev
    value = m["last"].mean()
    contributions = (now - base) / len(m)
else:
    divisor = base.sum() / index_prev
    value = now.sum() / divisor
    contributions = (now - base) / divisor

want = {"divisor": divisor, "last": value, "contributions": list(contributions)}
ok = np.isclose(got["divisor"], divisor, rtol=1e-5) and np.isclose(got["last"], value, rtol=1e-5)
ok = ok and np.allclose(got["contributions"], want["contributions"], rtol=1e-4, atol=1e-4)
if not ok:
    print("got  " + json.dumps(got))
    print("want " + json.dumps(want))
    sys.exit(1)
