"""Reads an .xlsx workbook with nothing but zipfile and ElementTree, the way a
spreadsheet program finds its parts (content types, relationships, the sheet
they name), and compares its one sheet with the expected JSON
{"sheet": name, "rows": [[text, ...], ...]}. Exit 0 when equal."""
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
PKG_REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"
CT = "{http://schemas.openxmlformats.org/package/2006/content-types}"
R_ID = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"


def column_index(ref):
    letters = re.match(r"([A-Z]+)\d+$", ref).group(1)
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch) - 64
    return n - 1


def read(path):
    z = zipfile.ZipFile(path)
    assert z.testzip() is None, "a damaged part"
    types = ET.fromstring(z.read("[Content_Types].xml"))
    overrides = {o.get("PartName"): o.get("ContentType") for o in types.iter(CT + "Override")}
    rels = ET.fromstring(z.read("_rels/.rels"))
    book_path = [r.get("Target") for r in rels.iter(PKG_REL + "Relationship") if r.get("Type").endswith("/officeDocument")][0]
    assert overrides["/" + book_path].endswith("sheet.main+xml")
    book = ET.fromstring(z.read(book_path))
    sheets = list(book.iter(MAIN + "sheet"))
    assert len(sheets) == 1, "one sheet"
    folder = book_path.rsplit("/", 1)[0]
    book_rels = ET.fromstring(z.read(folder + "/_rels/" + book_path.rsplit("/", 1)[1] + ".rels"))
    targets = {r.get("Id"): r.get("Target") for r in book_rels.iter(PKG_REL + "Relationship")}
    sheet_path = folder + "/" + targets[sheets[0].get(R_ID)]
    assert overrides["/" + sheet_path].endswith("worksheet+xml")
    sheet = ET.fromstring(z.read(sheet_path))
    rows = []
    for number, row in enumerate(sheet.iter(MAIN + "row"), start=1):
        assert int(row.get("r")) == number, "rows in order"
        cells = []
        for c in row.iter(MAIN + "c"):
            assert column_index(c.get("r")) == len(cells), "cells in order"
            assert c.get("t") == "inlineStr"
            cells.append("".join(t.text or "" for t in c.iter(MAIN + "t")))
        rows.append(cells)
    return {"sheet": sheets[0].get("name"), "rows": rows}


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
