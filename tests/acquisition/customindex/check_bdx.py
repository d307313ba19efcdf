"""Reads a custom index file (.bdx, argv[1]) with Python's struct module and
compares what it holds with the expected JSON (argv[2]). Exit 0 when equal."""
import json
import struct
import sys

with open(sys.argv[1], "rb") as f:
    data = f.read()
with open(sys.argv[2], encoding="utf-8") as f:
    want = json.load(f)
pos = 0


def take(fmt):
    global pos
    values = struct.unpack_from("<" + fmt, data, pos)
    pos += struct.calcsize("<" + fmt)
    return values if len(values) > 1 else values[0]


def text():
    n = take("B")
    if n == 0xFF:
        n = take("H")
        if n == 0xFFFF:
            n = take("I")
    global pos
    s = data[pos:pos + n].decode("gbk")
    pos += n
    return s


got = {}
got["base_words"] = list(take("HH"))
sub, ver, kind, state, saved, count = take("HHHHII")
got["header"] = [sub, ver, kind, state, count]
got["kind"] = take("H")
got["code"] = text()
got["name"] = text()
got["options"], got["base_date"], got["minimum_bars"] = take("III")
got["base_value"], got["weight_sum"], got["divisor"] = [round(v, 3) for v in take("fff")]
got["weight_mode"], got["equal_when_zero"], n = take("III")
members = []
for _ in range(n):
    has = take("I")
    code = text() if has else None
    base, s0, s1, s2, weight, custom, share, s3, contribution = take("fIIIfffIf")
    state = take("i")
    members.append([code, round(base, 3), [s0, s1, s2, s3], round(weight, 3), round(custom, 3),
                    round(share, 5), round(contribution, 3), state])
got["members"] = members
got["block"] = text() if take("I") else None
got["security"] = text() if take("I") else None
got["trailing"] = len(data) - pos
if got != want:
    print("got  " + json.dumps(got, ensure_ascii=False))
    print("want " + json.dumps(want, ensure_ascii=False))
    sys.exit(1)
