#!/usr/bin/env python3
# Two-colour gradient pixels written from the description of the
# algorithm with numpy arrays, independent of the program: fractions per
# mode (horizontal, vertical, radial, the two diagonals), channels as the
# truncated mix held to a byte, then the polar effects with a source
# outside the picture held at its edge and the centre pixel left as it is.
# Reads cases "w h mode effect c1 c2" (colours 0xBBGGRR as decimal),
# writes per case the w*h pixels 0xRRGGBB as decimal, row by row.
import math
import sys

import numpy as np

# The C library's own functions, element by element: numpy's vector
# versions may differ in the last bit, and the effects truncate.
cos = np.vectorize(math.cos, otypes=[np.float64])
sin = np.vectorize(math.sin, otypes=[np.float64])
atan = np.vectorize(math.atan, otypes=[np.float64])


def channels(c):
    return np.array([c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF], dtype=np.float64)


def gradient(w, h, mode, c1, c2):
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    R = np.sqrt((0.5 * h) ** 2 + (0.5 * w) ** 2)
    hw, hh = w // 2, h // 2
    plain2 = np.zeros((h, w), dtype=bool)
    if mode == 1:
        t = y / h
    elif mode == 2:
        d = np.sqrt(((x - hw) / R) ** 2 + ((y - hh) / R) ** 2)
        plain2 = d > 1
        t = np.where(plain2, 1.0, d)
    elif mode in (3, 4, 5):
        m = h / -w if mode == 5 else h / w
        k = -1.0 / m
        px, py = x - hw, y - hh
        line = np.trunc(px * m)
        b = np.trunc(py - px * k)
        xi = np.trunc(b / (m - k))
        yi = np.trunc(xi * k + b)
        u = np.sqrt((px - xi) ** 2 + (py - yi) ** 2) / (2 * R)
        t = np.where(py > line, 0.5 - u, 0.5 + u)
    else:
        t = x / w
    a, b2 = channels(c1), channels(c2)
    out = np.zeros((h, w, 3), dtype=np.int64)
    for i in range(3):
        v = np.trunc((1.0 - t) * a[i] + t * b2[i]).astype(np.int64)
        out[:, :, i] = np.clip(np.where(plain2, int(b2[i]), v), 0, 255)
    return out[:, :, 0] << 16 | out[:, :, 1] << 8 | out[:, :, 2]


def effect_source(w, h, effect):
    y, x = np.mgrid[0:h, 0:w]
    dx, dy = (x - w // 2).astype(np.float64), (y - h // 2).astype(np.float64)
    rq = np.sqrt((w // 4) ** 2 + (h // 4) ** 2)
    with np.errstate(divide="ignore", invalid="ignore"):
        th = atan(dy / dx)
        r = np.sqrt(dx ** 2 + dy ** 2)
        sx, sy = x.astype(np.float64), y.astype(np.float64)
        if effect == 1:
            s = np.sqrt(2 * r * rq)
            sx, sy = np.trunc(s * cos(th)), np.trunc(np.abs(s * sin(th)))
        elif effect == 2 and rq > 0:
            sx = np.trunc(r * r * cos(th) / rq)
            sy = np.fmod(np.trunc(np.abs(r * r * sin(th) / rq)), h)
        elif effect == 3:
            t2 = th + r / 8
            sx, sy = np.trunc(np.abs(r * cos(t2))), np.trunc(np.abs(r * sin(t2)))
        elif effect == 4:
            v = np.trunc(r / 10 + th)
            c = np.fmod(v, 32)  # the sign of v
            sx = np.abs(dx + c - 8)
        elif effect == 5:
            sx, sy = np.trunc(np.abs(r * cos(th))), np.trunc(np.abs(r * sin(th)))
    centre = (dx == 0) & (dy == 0)
    sx = np.where(centre, x, sx)
    sy = np.where(centre, y, sy)
    return np.clip(sx, 0, w - 1).astype(np.int64), np.clip(sy, 0, h - 1).astype(np.int64)


def main():
    with open(sys.argv[1]) as cases, open(sys.argv[2], "w") as out:
        for line in cases:
            w, h, mode, effect, c1, c2 = (int(v) for v in line.split())
            pic = gradient(w, h, mode, c1, c2)
            if effect in (1, 2, 3, 4, 5):
                sx, sy = effect_source(w, h, effect)
                pic = pic[sy, sx]
            out.write(" ".join(str(int(v)) for v in pic.ravel()) + "\n")


main()
