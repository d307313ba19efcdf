#!/usr/bin/env python3
# Where a line through two points, or a ray from the first through the
# second, meets a rectangle, computed independently of the program by
# parametric clipping (Liang-Barsky) in exact fractions. Reads lines
# "mode left top right bottom x1 y1 x2 y2" (mode 1 whole line, 2 ray) and
# writes "sx sy ex ey" per line: the ends of the visible part, the whole
# line's in order of the parameter, the ray's starting at its first point;
# "miss" for a whole line that does not meet the rectangle.
import sys
from fractions import Fraction as F


def clip(mode, left, top, right, bottom, x1, y1, x2, y2):
    dx, dy = x2 - x1, y2 - y1
    lo = None if mode == 1 else F(0)
    hi = None
    if dx == 0 and dy == 0:
        # a ray of two equal points runs upwards
        dy = -1
    for p, q in ((-dx, x1 - left), (dx, right - x1), (-dy, y1 - top), (dy, bottom - y1)):
        if p == 0:
            if q < 0 and mode == 1:
                return None  # parallel to this edge and outside it
            continue
        t = F(q) / F(p)
        if p < 0:
            lo = t if lo is None else max(lo, t)
        else:
            hi = t if hi is None else min(hi, t)
    if mode == 1 and lo > hi:
        return None  # the whole line passes the rectangle by
    return (x1 + lo * dx, y1 + lo * dy, x1 + hi * dx, y1 + hi * dy)


def main():
    with open(sys.argv[1]) as cases, open(sys.argv[2], "w") as out:
        for line in cases:
            if not line.strip():
                continue
            v = [int(x) for x in line.split()]
            ends = clip(*v)
            if ends is None:
                out.write("miss\n")
            else:
                out.write(" ".join("%.6f" % float(e) for e in ends) + "\n")


if __name__ == "__main__":
    main()
