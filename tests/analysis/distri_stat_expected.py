#!/usr/bin/python3
"""The distribution statistics computed with numpy: the first argument is the
bucket count, the rest the values. Prints the bucket width, the counts of
numpy.histogram over (min, max) (its last bucket is closed, as ours), the
mean, the median and the population standard deviation."""
import sys

import numpy as np

buckets = int(sys.argv[1])
values = np.array([float(v) for v in sys.argv[2:]], dtype=np.float64)
lo, hi = values.min(), values.max()
if hi > lo:
    counts, edges = np.histogram(values, bins=buckets, range=(lo, hi))
    width = edges[1] - edges[0]
else:
    counts = np.zeros(buckets, dtype=int)
    counts[0] = len(values)
    width = 0.0
print(width)
print(" ".join(str(int(c)) for c in counts))
print(values.mean(), np.median(values), values.std(ddof=0))
