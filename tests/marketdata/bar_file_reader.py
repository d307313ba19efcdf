"""Reads one of the program's own bar files (*.DAY, *.MN5, *.MN1) with
Python's struct module and prints the header, then one line per section:
code|name|count, then each bar as time:open,high,low,close,volume,amount
(floats as %.4f)."""
import struct
import sys

data = open(sys.argv[1], "rb").read()
kind, version = struct.unpack_from("<hH", data, 0)
sections, = struct.unpack_from("<H", data, 10)
record, = struct.unpack_from("<H", data, 14)
print("kind=%d version=%#x sections=%d record=%d" % (kind, version, sections, record))
pos = 24
for _ in range(sections):
    code = data[pos:pos + 12].split(b"\0")[0].decode("gbk")
    name = data[pos + 12:pos + 24].split(b"\0")[0].decode("gbk")
    raw_name = data[pos + 12:pos + 24]
    n, = struct.unpack_from("<I", data, pos + 24)
    pos += 28
    print("%s|%s|%d|%d" % (code, name, n, len(raw_name.split(b"\0")[0])))
    for _ in range(n):
        t, o, h, l, c, v, a = struct.unpack_from("<I6f", data, pos)
        pos += 28
        print("%d:%.4f,%.4f,%.4f,%.4f,%.4f,%.4f" % (t, o, h, l, c, v, a))
print("rest=%d" % (len(data) - pos))
