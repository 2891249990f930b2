#!/usr/bin/python3
"""Ratios of each screen's frame to its bare memory work, from zv_bench's JSON output.

    zv_bench --benchmark_filter='BM_(Frame|Bare)/' --benchmark_repetitions=5 \\
             --benchmark_enable_random_interleaving=true --benchmark_format=json > frames.json
    bench/frames_report.py frames.json [GOAL]

For each screen: the median frame time, the median time of the bare work (a copy of the
256012-byte screen store plus one direct write of each pixel the frame writes), the pixels
written per frame, and the ratio of the two medians. Exits 1 when a ratio is above GOAL
(default 3).
"""
import json
import re
import statistics
import sys


def main():
    data = json.load(open(sys.argv[1]))
    goal = float(sys.argv[2]) if len(sys.argv) > 2 else 3.0
    runs = {}
    pixels = {}
    order = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        m = re.match(r"BM_(Frame|Bare)/([a-z0-9_]+)/", b["name"])
        if not m:
            continue
        kind, screen = m.groups()
        order.setdefault(screen, b.get("family_index", len(order)))
        # Manual time is what each benchmark times itself; its unit is that of the benchmark.
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
        runs.setdefault(screen, {}).setdefault(kind, []).append(b["real_time"] * scale)
        if kind == "Bare":
            pixels[screen] = b.get("pixels", 0)
    worst = 0.0
    print("| screen | frame (us) | bare memory work (us) | pixels written | ratio |")
    print("|---|---:|---:|---:|---:|")
    for screen, r in sorted(runs.items(), key=lambda kv: order[kv[0]]):
        if "Frame" not in r or "Bare" not in r:
            continue
        f = statistics.median(r["Frame"])
        b = statistics.median(r["Bare"])
        worst = max(worst, f / b)
        print("| %s | %.1f | %.1f | %d | %.2fx |" % (screen, f, b, pixels.get(screen, 0), f / b))
    print("repetitions: %d; highest ratio %.2fx (goal at most %.1fx)"
          % (min(len(v) for r in runs.values() for v in r.values()), worst, goal))
    return 1 if worst > goal else 0


if __name__ == "__main__":
    sys.exit(main())
