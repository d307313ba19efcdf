#!/usr/bin/env python3
"""An independent reader of extdef.dat, selfdef.dat and the self-defined
data files (.ddz .ddf .dwg .dxg), written from the file tables with struct.

    extdata_reader.py FILE EXPECTED.json

It parses the file, writes it again from what it parsed and demands the same
bytes, then compares the parsed fields with the expected JSON: every key the
expected object holds must match (lists item by item, floats to 1e-6)."""

import json
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.at + size > len(self.data):
            raise ValueError("cut short at %d" % self.at)
        v = struct.unpack_from(fmt, self.data, self.at)
        self.at += size
        return v if len(v) > 1 else v[0]

    def text(self):
        n = self.take("<B")
        if n == 0xFF:
            n = self.take("<H")
            if n == 0xFFFF:
                n = self.take("<I")
        raw = self.data[self.at:self.at + n]
        if len(raw) != n:
            raise ValueError("text cut short")
        self.at += n
        return raw.decode("gbk")


def put_text(s):
    raw = s.encode("gbk")
    n = len(raw)
    if n < 0xFF:
        return struct.pack("<B", n) + raw
    if n < 0xFFFF:
        return struct.pack("<BH", 0xFF, n) + raw
    return struct.pack("<BHI", 0xFF, 0xFFFF, n) + raw


HEAD = "<HHHHII"  # subversion, version, kind, state, save time, count


def read_ext_item(r):
    it = {}
    it["version"], it["subversion"] = r.take("<HH")
    it["name"] = r.text()
    it["period"] = r.take("<H")
    it["value_kind"], it["index"] = r.take("<ii")
    it["formula"] = r.text()
    if it["formula"]:
        n = r.take("<I")
        it["params"] = [r.take("<f") for _ in range(n)]
        it["output_line"] = r.take("<H")
        it["formula_class"] = r.take("<I")
    (it["ex_rights"], it["rank_form"], it["fill"], it["statistic"]) = r.take("<IIII")
    it["default"] = r.take("<f")
    (it["intraday"], it["adjusted"], it["rank"], it["reserved"], it["uses_quote"]) = r.take("<IIIII")
    it["range"] = r.text()
    it["title"] = r.text()
    return it


def write_ext_item(it):
    b = struct.pack("<HH", it["version"], it["subversion"]) + put_text(it["name"])
    b += struct.pack("<Hii", it["period"], it["value_kind"], it["index"]) + put_text(it["formula"])
    if it["formula"]:
        b += struct.pack("<I", len(it["params"])) + b"".join(struct.pack("<f", p) for p in it["params"])
        b += struct.pack("<HI", it["output_line"], it["formula_class"])
    b += struct.pack("<IIII", it["ex_rights"], it["rank_form"], it["fill"], it["statistic"])
    b += struct.pack("<f", it["default"])
    b += struct.pack("<IIIII", it["intraday"], it["adjusted"], it["rank"], it["reserved"], it["uses_quote"])
    return b + put_text(it["range"]) + put_text(it["title"])


def parse_extdef(r):
    f = {}
    f["subversion"], f["version"], f["kind"], f["state"], f["time"], f["count"] = r.take(HEAD)
    f["sync"], f["sync_stat"], f["reserved"], f["per_security"], f["stat_count"] = r.take("<IIIII")
    f["items"] = [read_ext_item(r) for _ in range(f["count"])]
    out = struct.pack(HEAD, f["subversion"], f["version"], f["kind"], f["state"], f["time"], f["count"])
    out += struct.pack("<IIIII", f["sync"], f["sync_stat"], f["reserved"], f["per_security"], f["stat_count"])
    out += b"".join(write_ext_item(i) for i in f["items"])
    return f, out


def parse_selfdef(r):
    f = {}
    f["subversion"], f["version"], f["kind"], f["state"], f["time"], f["count"] = r.take(HEAD)
    out = struct.pack(HEAD, f["subversion"], f["version"], f["kind"], f["state"], f["time"], f["count"])
    f["items"] = []
    for _ in range(f["count"]):
        it = {}
        it["version"], it["subversion"] = r.take("<HH")
        it["type"] = r.take("<I")
        it["source"] = r.take("<H")
        b = struct.pack("<HHIH", it["version"], it["subversion"], it["type"], it["source"])
        if it["source"] in (0, 1) and it["type"] in (0, 2, 3):
            it["ext"] = read_ext_item(r)
            it["name"] = it["ext"]["name"]
            b += write_ext_item(it["ext"])
        else:
            it["name"] = r.text()
            b += put_text(it["name"])
        it["description"] = r.text()
        b += put_text(it["description"])
        f["items"].append(it)
        out += b
    return f, out


def parse_datafile(r):
    f = {}
    f["form"], one, f["kind"], one2, zero, f["count"] = r.take(HEAD)
    out = struct.pack(HEAD, f["form"], one, f["kind"], one2, zero, f["count"])
    f["entries"] = []
    for _ in range(f["count"]):
        if f["form"] == 0:
            code = r.text()
            v = r.take("<f")
            f["entries"].append([code, v])
            out += put_text(code) + struct.pack("<f", v)
        elif f["form"] == 1:
            code = r.text()
            t = r.text()
            f["entries"].append([code, t])
            out += put_text(code) + put_text(t)
        else:
            t, v = r.take("<If")
            f["entries"].append([t, v])
            out += struct.pack("<If", t, v)
    return f, out


def same(a, b):
    if isinstance(a, float) or isinstance(b, float):
        return abs(float(a) - float(b)) <= 1e-6 * max(1.0, abs(float(a)))
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, dict) and isinstance(b, dict):
        return all(k in a and same(a[k], v) for k, v in b.items())
    return a == b


def main():
    path, expected_path = sys.argv[1], sys.argv[2]
    data = open(path, "rb").read()
    expected = json.load(open(expected_path, encoding="utf-8"))
    r = Reader(data)
    parse = {"extdef": parse_extdef, "selfdef": parse_selfdef, "data": parse_datafile}[expected["format"]]
    parsed, rebuilt = parse(r)
    if r.at != len(data):
        print("trailing bytes: %d of %d read" % (r.at, len(data)))
        return 1
    if rebuilt != data:
        print("rebuilt bytes differ")
        return 1
    if not same(parsed, expected["fields"]):
        print("parsed: " + json.dumps(parsed, ensure_ascii=False))
        print("expected: " + json.dumps(expected["fields"], ensure_ascii=False))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
