"""Reads the news page address the quote list built with urllib.parse and
compares its parts with the expected JSON object: scheme, host, path, and
the query values decoded as UTF-8. Exit 0 when they agree."""
import json
import sys
from urllib.parse import parse_qs, urlsplit

with open(sys.argv[1], encoding="ascii") as f:
    url = f.read()
with open(sys.argv[2], encoding="utf-8") as f:
    want = json.load(f)
parts = urlsplit(url)
query = parse_qs(parts.query, keep_blank_values=True, strict_parsing=True, encoding="utf-8", errors="strict")
got = {
    "scheme": parts.scheme,
    "host": parts.hostname,
    "path": parts.path,
    "fragment": parts.fragment,
    "keys": sorted(query.keys()),
    "tabid": query.get("tabid"),
    "sectorname": query.get("sectorname"),
    "codes": query.get("windcode", [""])[0].split(",")[:-1],
    "trailing_comma": query.get("windcode", [""])[0].endswith(","),
}
if got != want:
    print("got  " + json.dumps(got, ensure_ascii=False))
    print("want " + json.dumps(want, ensure_ascii=False))
    sys.exit(1)
