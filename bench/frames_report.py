#!/usr/bin/python3
"""Ratios of each screen's frame to its bare memory work, from zv_bench's JSON output.

    zv_bench --benchmark_filter='BM_Screen/' --benchmark_repetitions=5 \\
             --benchmark_enable_random_interleaving=true --benchmark_format=json > frames.json
    bench/frames_report.py frames.json... [--before OTHER.json...] [--goal 3]

For each screen: the median frame time, the median time of the bare work (a copy of the
256012-byte screen store plus one direct write of each pixel the frame writes, timed right
after the same frame), the pixels written per frame, and the median of the repetitions' ratios
of the two (medians over every repetition of every file given). With --before (the same benchmarks of
another build, e.g. without link-time optimisation), also that build's ratio and the ratio of
the two builds' frame times. Exits 1 when a ratio is above the goal.
"""
import argparse
import json
import re
import statistics
import sys


def load(paths):
    runs, order = {}, {}
    for b in (b for p in paths for b in json.load(open(p))["benchmarks"]):
        if b.get("run_type") != "iteration" or "ratio" not in b:
            continue
        m = re.match(r"BM_Screen/([a-z0-9_]+)/", b["name"])
        if not m:
            continue
        screen = m.group(1)
        order.setdefault(screen, b.get("family_index", len(order)))
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
        r = runs.setdefault(screen, {"frame": [], "bare": [], "ratio": [], "pixels": []})
        r["frame"].append(b["real_time"] * scale)
        r["bare"].append(b["bare_us"])
        r["ratio"].append(b["ratio"])
        r["pixels"].append(b["pixels"])
    med = statistics.median
    return {s: (med(r["frame"]), med(r["bare"]), med(r["pixels"]), med(r["ratio"]),
                len(r["ratio"]))
            for s, r in sorted(runs.items(), key=lambda kv: order[kv[0]])}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("json", nargs="+", help="one or more runs of the same build")
    ap.add_argument("--before", nargs="+", default=[])
    ap.add_argument("--goal", type=float, default=3.0)
    args = ap.parse_args()
    now = load(args.json)
    before = load(args.before) if args.before else {}
    head = "| screen | frame (us) | bare memory work (us) | pixels written | ratio |"
    rule = "|---|---:|---:|---:|---:|"
    if before:
        head += " ratio before | frame / frame before |"
        rule += "---:|---:|"
    print(head)
    print(rule)
    worst = 0.0
    for screen, (f, b, px, ratio, _) in now.items():
        worst = max(worst, ratio)
        line = "| %s | %.1f | %.1f | %d | %.2fx |" % (screen, f, b, px, ratio)
        if screen in before:
            line += " %.2fx | %.3f |" % (before[screen][3], f / before[screen][0])
        print(line)
    print("repetitions: %d; highest ratio %.2fx (goal at most %.1fx)"
          % (min(v[4] for v in now.values()), worst, args.goal))
    return 1 if worst > args.goal else 0


if __name__ == "__main__":
    sys.exit(main())
