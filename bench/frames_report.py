#!/usr/bin/python3
"""Ratios of each screen's frame to its bare memory work, from zv_bench's JSON output.

    zv_bench --benchmark_filter='BM_(Frame|Bare)/' --benchmark_repetitions=5 \\
             --benchmark_enable_random_interleaving=true --benchmark_format=json > frames.json
    bench/frames_report.py frames.json... [--before OTHER.json...] [--goal 3]

For each screen: the median frame time, the median time of the bare work (a copy of the
256012-byte screen store plus one direct write of each pixel the frame writes), the pixels
written per frame, and the ratio of the two medians (the medians over every repetition of
every file given). With --before (the same benchmarks of
another build, e.g. without link-time optimisation), also that build's ratio and the ratio of
the two builds' frame times. Exits 1 when a ratio is above the goal.
"""
import argparse
import json
import re
import statistics
import sys


def load(paths):
    runs, pixels, order = {}, {}, {}
    for b in (b for p in paths for b in json.load(open(p))["benchmarks"]):
        if b.get("run_type") != "iteration":
            continue
        m = re.match(r"BM_(Frame|Bare)/([a-z0-9_]+)/", b["name"])
        if not m:
            continue
        kind, screen = m.groups()
        order.setdefault(screen, b.get("family_index", len(order)))
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
        runs.setdefault(screen, {}).setdefault(kind, []).append(b["real_time"] * scale)
        if kind == "Bare":
            pixels[screen] = b.get("pixels", 0)
    out = {}
    for screen in sorted(runs, key=lambda s: order[s]):
        r = runs[screen]
        if "Frame" in r and "Bare" in r:
            out[screen] = (statistics.median(r["Frame"]), statistics.median(r["Bare"]),
                           pixels.get(screen, 0), min(len(v) for v in r.values()))
    return out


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
    for screen, (f, b, px, _) in now.items():
        worst = max(worst, f / b)
        line = "| %s | %.1f | %.1f | %d | %.2fx |" % (screen, f, b, px, f / b)
        if screen in before:
            f0, b0 = before[screen][0], before[screen][1]
            line += " %.2fx | %.3f |" % (f0 / b0, f / f0)
        print(line)
    print("repetitions: %d; highest ratio %.2fx (goal at most %.1fx)"
          % (min(v[3] for v in now.values()), worst, args.goal))
    return 1 if worst > args.goal else 0


if __name__ == "__main__":
    sys.exit(main())
