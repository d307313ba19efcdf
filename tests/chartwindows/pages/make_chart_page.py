#!/usr/bin/env python3
"""Writes chart_page.lyt field by field from the page file layout, independently
of the program's archive code: a K-line chart page of two cells after the
editor turned its main chart into the intraday chart and split off a locked
empty cell. Run from this folder; the .lyt it writes is checked in."""
import struct

def u16(v): return struct.pack('<H', v)
def u32(v): return struct.pack('<I', v)
def i32(v): return struct.pack('<i', v)
def f32(v): return struct.pack('<f', v)
def text(s):
    b = s.encode('gbk')
    assert len(b) < 0xFF
    return bytes([len(b)]) + b

def item(kind, flags, lock_h, lock_w, edges, pixels, fixed_pixels):
    out = u16(kind)                      # the page's kind word before the item
    out += u16(18) + u16(1)              # item version 18, subversion 1
    out += u16(kind) + u16(0) + u32(flags)
    out += u32(0) + u32(0) + u32(lock_h) + u32(lock_w) + u32(0) + u32(0)  # settings 1, 2, locks, fixed flag, setting 3
    out += u32(0) + i32(-1) + u32(0)     # setting 4, setting 5, setting 6
    out += text('')                      # title
    out += b''.join(f32(e) for e in edges)
    out += b''.join(i32(p) for p in pixels)
    out += u32(fixed_pixels)
    return out

page = u16(4) + u16(1)                                   # file version 4, subversion 1
page += u16(1) + u16(4) + u16(521) + u16(1) + u32(0) + u32(2)  # group header; the save time is not compared
page += text('技术分析') + text('SH') + text('测试方案') + u32(0) + text('JSFX')
page += item(3, 0x20, 0, 0, (0.0, 75.0, 0.0, 100.0), (20, 0, 620, 400), 0)
page += item(41, 0, 1, 0, (75.0, 100.0, 0.0, 50.0), (620, 0, 820, 200), 0)
with open('chart_page.lyt', 'wb') as f:
    f.write(page)
