"""Checks the positions the client received from the paper broker against the
seeded book and the last prices the broker marked them to (its dump file),
computing each profit with pandas: python3 check_paper_positions.py
RECEIVED.json EXPECTED.json, where EXPECTED names the book and the dump."""
import json
import sys

import pandas as pd

MULTIPLE = 100


def main():
    received = pd.DataFrame(json.load(open(sys.argv[1], encoding="utf-8")))
    paths = json.load(open(sys.argv[2], encoding="utf-8"))
    book = pd.DataFrame(json.load(open(paths["book"], encoding="utf-8"))["positions"])
    marks = [json.loads(line) for line in open(paths["dump"], encoding="utf-8")]
    marks = pd.DataFrame([m for m in marks if m.get("event") == "mark"])
    last = marks.groupby("instrument")["last"].last().rename("last")
    table = book.join(last, on="instrument")
    sign = table["direction"].map({"long": 1, "short": -1})
    table["profit"] = (table["last"] - table["openPrice"]) * table["volume"] * MULTIPLE * sign
    merged = table.merge(received, on="instrument", suffixes=("", "_got"))
    if len(merged) != len(book) or len(received) != len(book):
        print("instruments differ:", list(received["instrument"]), list(book["instrument"]))
        return 1
    bad = merged[(merged["profit"] - merged["positionProfit"]).abs() > 1e-6 * (1 + merged["profit"].abs())]
    bad = pd.concat([bad, merged[merged["volume"] != merged["position"]]])
    if len(bad):
        print(bad.to_string())
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
