"""Reads an exported bar table and prints its rows, one per line, the cells
joined by "|": a tab-separated GBK text file through the csv module (and
"crlf=yes" when every line ends in CR LF), or an .xlsx workbook through
zipfile and the XML parser (a cell's type "s"/"n" after each value)."""
import csv
import io
import sys
import xml.etree.ElementTree as ET
import zipfile

path = sys.argv[1]
if path.endswith(".xlsx"):
    ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
    with zipfile.ZipFile(path) as z:
        book = ET.fromstring(z.read("xl/workbook.xml"))
        print("sheet=" + book.find("m:sheets/m:sheet", ns).get("name"))
        strings = []
        if "xl/sharedStrings.xml" in z.namelist():
            for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", ns):
                strings.append("".join(t.text or "" for t in si.iter("{%s}t" % ns["m"])))
        sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
        for row in sheet.findall("m:sheetData/m:row", ns):
            cells = []
            for c in row.findall("m:c", ns):
                v = c.find("m:v", ns).text
                if c.get("t") == "s":
                    cells.append(strings[int(v)] + ":s")
                else:
                    cells.append("%g:n" % float(v))
            print("|".join(cells))
else:
    raw = open(path, "rb").read()
    lines = raw.split(b"\n")[:-1]
    print("crlf=" + ("yes" if lines and all(l.endswith(b"\r") for l in lines) else "no"))
    for row in csv.reader(io.StringIO(raw.decode("gbk"), newline=""), delimiter="\t"):
        print("|".join(row))
