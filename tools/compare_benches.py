#!/usr/bin/env python3
"""Every Google Benchmark row of two builds, the programs run in turn (A, B, A,
B, ...) so that both see the same load, each row the median over its runs
(of the row's own median where the program reports aggregates), and B over A.

  tools/compare_benches.py BUILD_A BUILD_B [ROUNDS] [PROGRAM...]

Rows whose ratio leaves 0.95..1.05 are marked; the programs' own printed
tables go to BUILD_B/bench/compare/*.txt beside the JSON of each run."""
import json
import os
import statistics
import subprocess
import sys


def rows_of(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    rows = {}
    for r in runs:
        name = r.get("run_name", r["name"])
        if r.get("run_type") == "aggregate":
            if r.get("aggregate_name") == "median":
                rows[name] = r["real_time"]
        elif name not in rows or r.get("repetitions", 1) <= 1:
            rows.setdefault(name, r["real_time"])
    return rows


def main():
    a, b = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    programs = sys.argv[4:] or sorted(p for p in os.listdir(os.path.join(b, "bench")) if p.startswith("bench_"))
    out = os.path.join(b, "bench", "compare")
    os.makedirs(out, exist_ok=True)
    for program in programs:
        times = {"A": {}, "B": {}}
        for r in range(rounds):
            for side, build in (("A", a), ("B", b)):
                json_path = os.path.join(out, "%s.%s%d.json" % (program, side, r))
                with open(os.path.join(out, "%s.%s%d.txt" % (program, side, r)), "w") as text:
                    subprocess.run([os.path.join(build, "bench", program), "--benchmark_out=" + json_path,
                                    "--benchmark_out_format=json"], stdout=text, stderr=subprocess.STDOUT, check=True)
                for name, t in rows_of(json_path).items():
                    times[side].setdefault(name, []).append(t)
        for name in times["B"]:
            if name not in times["A"]:
                continue
            ta, tb = statistics.median(times["A"][name]), statistics.median(times["B"][name])
            ratio = tb / ta if ta > 0 else float("nan")
            mark = "" if 0.95 <= ratio <= 1.05 else "  <-- outside 5%"
            print("%-34s %-60s %12.4g %12.4g %6.3f%s" % (program, name, ta, tb, ratio, mark), flush=True)


if __name__ == "__main__":
    main()
