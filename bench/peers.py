"""Times numpy.loadtxt and pandas.read_csv on big.txt and compares them with the
median text read of Tracely from the benchmark's JSON output.

    peers.py big.txt repetitions tracely.json
"""
import json
import os
import statistics
import sys
import time

import numpy
import pandas


def median_seconds(read, repetitions):
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        read()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    path, repetitions, results = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    size = os.path.getsize(path)
    # The plain calls, and the same calls told to make float32 as Tracely stores.
    peers = {
        "numpy.loadtxt": lambda: numpy.loadtxt(path),
        "pandas.read_csv": lambda: pandas.read_csv(path, sep="\t", header=None),
        "numpy.loadtxt f32": lambda: numpy.loadtxt(path, dtype=numpy.float32),
        "pandas.read_csv f32": lambda: pandas.read_csv(path, sep="\t", header=None,
                                                       dtype=numpy.float32),
    }
    with open(results) as f:
        runs = json.load(f)["benchmarks"]
    tracely = next(b for b in runs
                   if b["name"] == "BM_ReadText/0/real_time_median")["bytes_per_second"] / 1e6
    print(f"text read of {size / 1e6:.0f} MB, medians of {repetitions}:")
    print(f"  {'Tracely ReadTextFile':22} {tracely:8.1f} MB/s")
    speeds = {}
    for name, read in peers.items():
        speeds[name] = size / median_seconds(read, repetitions) / 1e6
        print(f"  {name:22} {speeds[name]:8.1f} MB/s")
    plain = max(speeds["numpy.loadtxt"], speeds["pandas.read_csv"])
    fastest = max(speeds.values())
    print(f"Tracely / faster plain call: {tracely / plain:.1f}x; "
          f"/ fastest of all: {tracely / fastest:.1f}x (target: at least 6x)")


if __name__ == "__main__":
    main()
