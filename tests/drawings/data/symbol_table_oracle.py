#!/usr/bin/env python3
"""Checks the symbol picker's character table against Python's own codecs.

Reads lines "LLTT hex-of-utf8" (the GBK code and the text the program shows
for it) and prints one line per fault, then "checked N". Every kept code must
be a character of gb2312, except the ten small roman numerals and the six
pinyin letters GBK added to it; and its text must be the one the program's
code page gives it (Python's gbk, which differs from gb2312 only in A1A4
"·" and A1AA "—"; the two pinyin letters gbk lacks as gb18030-2005 has
them). The runs the picker leaves out (A2AB-A2B0, rows AA-AF, rows F8-FE)
must be unassigned in gb2312, and row B0 must not be offered at all.
"""
import sys

GBK_ONLY = {0xA2A1 + i for i in range(10)} | set(range(0xA8BB, 0xA8C1))
# gb18030-2005 gave A8BC its letter (U+1E3F), which the 2000 form, as Python
# has it, kept in the private-use area.
GB18030_2005 = {"\ue7c7": "\u1e3f"}


def decodes(code, codec):
    try:
        return bytes([code >> 8, code & 0xFF]).decode(codec)
    except UnicodeDecodeError:
        return None


def main(path):
    faults = []
    kept = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            code_hex, text_hex = line.split()
            kept[int(code_hex, 16)] = bytes.fromhex(text_hex).decode("utf-8")
    for code, text in kept.items():
        if code not in GBK_ONLY and decodes(code, "gb2312") is None:
            faults.append("%04X: not a gb2312 character" % code)
        expected = decodes(code, "gbk")
        if expected is None:
            expected = decodes(code, "gb18030")
            expected = GB18030_2005.get(expected, expected)
        if expected != text:
            faults.append("%04X: ours %r, Python says %r" % (code, text, expected))
        if code >> 8 == 0xB0:
            faults.append("%04X: row B0 is offered" % code)
    excluded = [0xA200 + t for t in range(0xAB, 0xB1)]
    excluded += [(lead << 8) + t for lead in list(range(0xAA, 0xB0)) + list(range(0xF8, 0xFF))
                 for t in range(0xA1, 0xFF)]
    for code in excluded:
        if decodes(code, "gb2312") is not None:
            faults.append("%04X: assigned in gb2312 but left out" % code)
        if code in kept:
            faults.append("%04X: offered though excluded" % code)
    for fault in faults:
        print(fault)
    print("checked %d" % len(kept))


if __name__ == "__main__":
    main(sys.argv[1])
