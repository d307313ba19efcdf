#!/usr/bin/env python3
# Kernels and smoothing of the vector K-line slope computed independently of
# the program: the first kernel of each family as a periodic Hann window
# normalised to sum 1 (scipy), every kernel as the inverse real FFT of its
# response (the lowest K - 1 harmonics, the K-th at one half), centred at
# L/2; the smoothing as a full convolution cut to [H, H + N).
# argv: series file (one value a line), output file. Output: one line per
# kernel number "j v0 v1 ...", then "smooth j v0 v1 ..." for kernels 10, 47
# and 55 over the series.
import sys

import numpy as np
from scipy.signal import windows

FAMILIES = [(0, 10, 512), (10, 10, 256), (20, 10, 128), (30, 10, 64), (40, 10, 32), (50, 4, 16), (54, 2, 8)]


def kernel(j):
    for first, count, length in FAMILIES:
        if first <= j < first + count:
            k = j - first + 1
            if k == 1:
                return windows.hann(length, sym=False) / (length / 2)
            response = np.zeros(length // 2 + 1)
            response[:k] = 1.0
            response[k] = 0.5
            return np.roll(np.fft.irfft(response, length), length // 2)
    return np.array([1.0])


def main():
    series = np.loadtxt(sys.argv[1])
    with open(sys.argv[2], "w") as out:
        for j in range(57):
            out.write(f"{j} " + " ".join(repr(float(v)) for v in kernel(j)) + "\n")
        for j in (10, 47, 55):
            h = kernel(j)
            half = len(h) // 2
            smooth = np.convolve(series, h, "full")[half:half + len(series)]
            out.write(f"smooth {j} " + " ".join(repr(float(v)) for v in smooth) + "\n")


if __name__ == "__main__":
    main()
