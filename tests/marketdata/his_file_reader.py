#!/usr/bin/env python3
"""Independent reader of the block-indexed history files (Day.Dat, Min5.Dat,
Min1.Dat, Extdata.dat), written from the file tables alone.

Prints one line per used entry:
    code count block,block,... | time:close time:close ...
(for 80-byte records the first value column stands in for the close).
"""
import struct
import sys

HEADER = struct.Struct("<hHHHHHHHII")


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    (ftype, version, slots, per_block, entries, used, entry_size, rec_size,
     data_off, blocks) = HEADER.unpack_from(data, 0)
    print("header %d %d %d %d %d %d %d %d %d %d %d" % (
        ftype, version, slots, per_block, entries, used, entry_size, rec_size,
        data_off, blocks, len(data)))
    for i in range(used):
        off = 24 + i * entry_size
        code = data[off:off + 10].split(b"\0", 1)[0].decode("ascii")
        (count,) = struct.unpack_from("<I", data, off + 10)
        table = struct.unpack_from("<%dH" % slots, data, off + 14)
        recs = []
        for r in range(count):
            b = table[r // per_block]
            if b == 0xFFFF:
                break
            at = data_off + (b * per_block + r % per_block) * rec_size
            t, v = struct.unpack_from("<If", data, at)
            if rec_size == 28:
                v = struct.unpack_from("<f", data, at + 16)[0]
            recs.append("%d:%g" % (t, v))
        used_blocks = ",".join(str(b) for b in table if b != 0xFFFF)
        print("%s %d %s | %s" % (code, count, used_blocks, " ".join(recs)))


if __name__ == "__main__":
    main(sys.argv[1])
