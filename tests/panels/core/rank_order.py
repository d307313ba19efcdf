#!/usr/bin/env python3
# The comprehensive ranking's order computed with pandas, independently of
# the program: traded rows first; among them missing values last and the
# rest by value (descending unless asked), then by code; untraded rows by
# code; the input position breaks the remaining ties.
# argv: rows file ("traded code value" a line, value may be nan), "asc" or
# "desc", output file (one input position a line, in ranking order).
import sys

import numpy as np
import pandas as pd


def main():
    rows = pd.read_csv(sys.argv[1], sep=" ", header=None, names=["traded", "code", "value"],
                       dtype={"traded": int, "code": str, "value": float}, keep_default_na=False,
                       na_values=["nan"])
    ascending = sys.argv[2] == "asc"
    rows["pos"] = np.arange(len(rows))
    rows["untraded"] = (rows["traded"] == 0).astype(int)
    traded = rows["traded"] == 1
    rows["missing"] = np.where(traded, rows["value"].isna().astype(int), 0)
    signed = rows["value"] if ascending else -rows["value"]
    rows["key"] = np.where(traded & rows["value"].notna(), signed, 0.0)
    ranked = rows.sort_values(["untraded", "missing", "key", "code", "pos"], kind="mergesort")
    with open(sys.argv[3], "w") as out:
        for p in ranked["pos"]:
            out.write(f"{p}\n")


if __name__ == "__main__":
    main()
