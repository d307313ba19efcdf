"""Reads an .xlsx workbook with pandas (through openpyxl, as a user's
spreadsheet script would) and compares its one sheet with the expected JSON
{"sheet": name, "rows": [[text, ...], ...]}, every cell as text. Exit 0 when
equal."""
import json
import sys

import pandas
from openpyxl.utils.escape import unescape


def read(path):
    sheets = pandas.read_excel(path, sheet_name=None, header=None, dtype=str, keep_default_na=False,
                               engine="openpyxl")
    assert len(sheets) == 1, "one sheet"
    name, frame = next(iter(sheets.items()))
    # A carriage return is stored as "_x000D_", the workbook format's escape
    # for control characters, which spreadsheet programs decode and this
    # openpyxl leaves as it is.
    rows = [[unescape(cell) for cell in row] for row in frame.values.tolist()]
    return {"sheet": name, "rows": rows}


def main():
    got = read(sys.argv[1])
    with open(sys.argv[2], encoding="utf-8") as f:
        want = json.load(f)
    if got != want:
        print("got  " + json.dumps(got, ensure_ascii=False))
        print("want " + json.dumps(want, ensure_ascii=False))
        return 1
    return 0


sys.exit(main())
