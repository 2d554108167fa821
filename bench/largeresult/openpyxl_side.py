#!/usr/bin/env python3
"""The openpyxl side of the spreadsheet benchmark.

Reads cells.tsv (the cells the export means, header row first), checks that export.xlsx
holds exactly those cells, then times openpyxl writing the same cells into a workbook of
its own (median of the rounds).

    openpyxl_side.py <folder with export.xlsx and cells.tsv> [rounds]
"""
import os
import statistics
import sys
import tempfile
import time

import openpyxl


def unescape(v):
    out, i = [], 0
    while i < len(v):
        if v[i] == "\\" and i + 1 < len(v):
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}.get(v[i + 1], v[i + 1]))
            i += 2
        else:
            out.append(v[i])
            i += 1
    return "".join(out)


def main():
    folder = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    with open(os.path.join(folder, "cells.tsv"), encoding="utf-8") as f:
        rows = [[unescape(v) for v in line.rstrip("\n").split("\t")] for line in f]

    book = openpyxl.load_workbook(os.path.join(folder, "export.xlsx"), read_only=True)
    got = [["" if v is None else str(v) for v in row] for row in book.active.iter_rows(values_only=True)]
    wrong = 0
    for r, want in enumerate(rows):
        have = got[r] if r < len(got) else []
        have = have + [""] * (len(want) - len(have))
        # the running number is a number cell
        if want[1:] != have[1:len(want)] or (r > 0 and float(have[0] or 0) != float(want[0])) or (r == 0 and have[0] != want[0]):
            wrong += 1
    print(f"  export.xlsx read back: {len(got)} rows, {wrong} differing from the cells meant"
          + ("" if len(got) == len(rows) else f" (expected {len(rows)} rows)"))

    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        wb = openpyxl.Workbook()
        ws = wb.active
        for r, row in enumerate(rows):
            ws.append([int(row[0]) if r > 0 else row[0]] + row[1:])
        with tempfile.NamedTemporaryFile(suffix=".xlsx") as tmp:
            wb.save(tmp.name)
        times.append((time.perf_counter() - start) * 1000)
    print(f"  openpyxl writing the same cells: median {statistics.median(times):.0f} ms "
          f"({', '.join(f'{t:.0f}' for t in times)})")
    return 1 if wrong or len(got) != len(rows) else 0


if __name__ == "__main__":
    sys.exit(main())
