"""Reads a list's export text (GBK, tab-separated) with Python's csv module
as a spreadsheet's tab-separated import would, and compares the rows with the
expected JSON list of rows. Exit 0 when equal."""
import csv
import json
import sys

with open(sys.argv[1], encoding="gbk", newline="") as f:
    got = list(csv.reader(f, delimiter="\t"))
with open(sys.argv[2], encoding="utf-8") as f:
    want = json.load(f)
if got != want:
    print("got  " + json.dumps(got, ensure_ascii=False))
    print("want " + json.dumps(want, ensure_ascii=False))
    sys.exit(1)
