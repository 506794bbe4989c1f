# python3 time_itertools.py CLASS N K: seconds for itertools.combinations
# through numpy.fromiter to make the rows x K array of all K-subsets of
# 1..N (CLASS double or int32); the median of up to three runs, fewer once
# 10 s are spent.
import itertools
import math
import statistics
import sys
import time

import numpy

cls, n, k = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
dtype = {"double": numpy.float64, "int32": numpy.int32}[cls]
x = list(range(1, n + 1))
count = math.comb(n, k) * k
times = []
while len(times) < 3 and sum(times) < 10:
    start = time.perf_counter()
    s = numpy.fromiter(itertools.chain.from_iterable(itertools.combinations(x, k)),
                       dtype=dtype, count=count).reshape(-1, k)
    times.append(time.perf_counter() - start)
    del s
print(f"{statistics.median(times):.4f}")
