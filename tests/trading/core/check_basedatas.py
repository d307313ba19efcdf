"""Reads basedatas.dat with struct, as its layout says, and compares it with
the expected JSON: python3 check_basedatas.py FILE EXPECTED.json"""
import json
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, fmt):
        values = struct.unpack_from("<" + fmt, self.data, self.at)
        self.at += struct.calcsize("<" + fmt)
        return values

    def text(self):
        (n,) = self.take("B")
        if n == 0xFF:
            (n,) = self.take("H")
            if n == 0xFFFF:
                (n,) = self.take("I")
        raw = self.data[self.at:self.at + n]
        if len(raw) != n:
            raise ValueError("text cut short")
        self.at += n
        return raw.decode("gbk")

    def header(self):
        subversion, version, kind, state, _time, count = self.take("HHHHII")
        return {"subversion": subversion, "version": version, "kind": kind, "state": state, "count": count}


def main():
    data = open(sys.argv[1], "rb").read()
    expected = json.load(open(sys.argv[2], encoding="utf-8"))
    r = Reader(data)
    got = {"manager": r.header()}
    version, subversion = r.take("HH")
    flags = r.take("IIIII")
    got["login"] = {"version": version, "subversion": subversion, "flags": list(flags),
                    "user": r.text(), "password": r.text(), "last": r.text()}
    got["groupsHeader"] = r.header()
    groups = []
    for _ in range(got["groupsHeader"]["count"]):
        r.take("HH")
        groups.append({"name": r.text(), "passwordForm": r.text().split("$")[0]})
    got["groups"] = groups
    got["accountsHeader"] = r.header()
    accounts = []
    for _ in range(got["accountsHeader"]["count"]):
        r.take("HH")
        accounts.append({"group": r.text(), "server": r.text(), "user": r.text(), "password": r.text()})
    got["accounts"] = accounts
    got["rest"] = len(data) - r.at
    if got != expected:
        print("read:    ", json.dumps(got, ensure_ascii=False))
        print("expected:", json.dumps(expected, ensure_ascii=False))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
