#!/usr/bin/python3
"""Reference values of BETA(N) for a security and its market index.

Reads the closes of the security (CLOSE) and of the index (Y) from
data/reference.txt and computes, in plain double arithmetic, the beta of the
security's returns against the index's returns over each window of N bars:
return j = (close j - close j-1) / close j-1 from bar 1 on, beta = population
covariance / population variance of the index returns (0 when that variance
is not above the smallest normal float). Writes data/beta_reference.txt in
the same "name first v0 v1 ..." form. Run it again only when the cases change:
    /usr/bin/python3 make_beta_reference.py > data/beta_reference.txt
"""
import os

FLT_MIN = 1.1754943508222875e-38
HERE = os.path.dirname(os.path.abspath(__file__))


def read_series():
    series = {}
    with open(os.path.join(HERE, "data", "reference.txt")) as f:
        for line in f:
            words = line.split()
            series[words[0]] = [float(w) for w in words[2:]]
    return series


def returns(closes):
    r = [None] * len(closes)
    for j in range(1, len(closes)):
        r[j] = (closes[j] - closes[j - 1]) / closes[j - 1] if closes[j - 1] != 0 else 0.0
    return r


def beta(a, b):
    n = len(a)
    ma = sum(a) / n
    mb = sum(b) / n
    cov = sum((x - ma) * (y - mb) for x, y in zip(a, b)) / n
    var = sum((y - mb) ** 2 for y in b) / n
    return cov / var if var > FLT_MIN else 0.0


def main():
    s = read_series()
    ra = returns(s["CLOSE"])
    rb = returns(s["Y"])
    count = len(ra)
    for n in (10, 30):
        first = 1 + n - 1
        values = ["nan"] * count
        for i in range(first, count):
            values[i] = repr(beta(ra[i - n + 1:i + 1], rb[i - n + 1:i + 1]))
        print("BETA_%d %d %s" % (n, first, " ".join(values)))


main()
