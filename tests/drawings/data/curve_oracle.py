#!/usr/bin/env python3
# Independent figures for the curve tests.
#   apex ax ay bx by: the apex of the triangle on the base AB with 105
#     degrees at A and 45 at B, found by turning the base's direction at A
#     by 105 degrees either way and walking |AP| = |AB| sin 45 / sin 30
#     (law of sines); of the two, the one further right. Prints "x y".
#   parabola b0 v0 b1 v1 b2 v2 x...: numpy.polyfit(2) through the three
#     (bar, value) points, evaluated at the bars of the pixel columns x of
#     the test chart (bar = (x - 3) / 10) and turned into its rows
#     (y = 100 - value, rounded half away from zero). Prints one y a line.
import math
import sys

import numpy


def apex(ax, ay, bx, by):
    base = math.hypot(bx - ax, by - ay)
    ap = base * math.sin(math.radians(45)) / math.sin(math.radians(30))
    heading = math.atan2(by - ay, bx - ax)
    points = []
    for turn in (math.radians(105), -math.radians(105)):
        points.append((ax + ap * math.cos(heading + turn), ay + ap * math.sin(heading + turn)))
    return max(points)


def parabola(b0, v0, b1, v1, b2, v2, xs):
    coeffs = numpy.polyfit([b0, b1, b2], [v0, v1, v2], 2)
    for x in xs:
        v = numpy.polyval(coeffs, (x - 3) / 10.0)
        y = 100 - v
        print(int(math.floor(y + 0.5)) if y >= 0 else -int(math.floor(-y + 0.5)))


if sys.argv[1] == "apex":
    x, y = apex(*map(float, sys.argv[2:6]))
    print("%.4f %.4f" % (x, y))
else:
    parabola(*map(float, sys.argv[2:8]), [int(v) for v in sys.argv[8:]])
