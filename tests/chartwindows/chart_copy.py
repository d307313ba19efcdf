#!/usr/bin/env python3
# Reads the chart's copy text as a user's spreadsheet would: GBK, CR LF line
# ends, tab-separated, with Python's csv module; checks it against the bars
# given as JSON ({"first": [...], "header": [...], "intraday": bool,
# "bars": [[time, open, high, low, close, volume, amount], ...]}).
# Prints what differs; exit status 1 then.
import csv
import datetime
import json
import sys


def main():
    raw = open(sys.argv[1], "rb").read()
    expected = json.load(open(sys.argv[2], encoding="utf-8"))
    problems = []
    lines = raw.split(b"\r\n")
    if lines[-1] != b"":
        problems.append("the text does not end with CR LF")
    if any(b"\n" in line or b"\r" in line for line in lines):
        problems.append("a line end other than CR LF")
    rows = list(csv.reader(raw.decode("gbk").splitlines(), delimiter="\t"))
    if rows[0] != expected["first"]:
        problems.append("first line %r" % rows[0])
    if rows[1] != expected["header"]:
        problems.append("header %r" % rows[1])
    bars = expected["bars"]
    if len(rows) - 2 != len(bars):
        problems.append("%d rows for %d bars" % (len(rows) - 2, len(bars)))
    china = datetime.timezone(datetime.timedelta(hours=8))
    for row, bar in zip(rows[2:], bars):
        when = datetime.datetime.fromtimestamp(bar[0], china)
        if expected["intraday"]:
            want = [when.strftime("%y/%m/%d %H:%M"), bar[4], bar[5], bar[6]]
        else:
            # open, close, high, low: close before high
            want = [when.strftime("%y/%m/%d"), bar[1], bar[4], bar[2], bar[3], bar[5], bar[6]]
        if row[0] != want[0]:
            problems.append("date %s for %s" % (row[0], want[0]))
        for text, value in zip(row[1:], want[1:]):
            if abs(float(text) - value) > 0.0051 + abs(value) * 1e-6:
                problems.append("%s for %r in %r" % (text, value, row))
                break
    for p in problems[:10]:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
