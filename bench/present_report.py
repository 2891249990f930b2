#!/usr/bin/python3
"""The window's present alone, beside the cheapest full-frame present, from one zv_bench run.

Reads the JSON of
    zv_bench --benchmark_filter='BM_Present(Screen|BaselineFull)/' \
        --benchmark_repetitions=N --benchmark_enable_random_interleaving=true \
        --benchmark_format=json
and prints, for each screen, size and cache state, the median time of a present, the median
time of the cheapest full-frame present at that size and state, and their ratio: the median of
the repetitions' ratios (repetition i of one beside repetition i of the other, which ran
interleaved), with the lowest and highest of them.

Usage: present_report.py RESULTS.json
"""
import json
import re
import statistics
import sys

SIZES = ["1280x960", "1920x1080", "3840x2160"]
SCREENS = ["menu", "tutorial page", "simulation"]


def main():
    with open(sys.argv[1]) as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        runs.setdefault(b["run_name"], []).append(b)
    print(f"{'present':38s} {'time':>9s} {'full frame':>11s} {'ratio':>6s}  repetitions")
    for name, reps in sorted(runs.items()):
        m = re.match(r"BM_PresentScreen/(\d)/(\d)/(\d)/(\d)(/iterations:\d+)?$", name)
        if not m:
            continue
        screen, size, sharp, cold = map(int, m.groups()[:4])
        base = next((v for k, v in runs.items()
                     if re.match(rf"BM_PresentBaselineFull/{size}/{cold}(/iterations:\d+)?$", k)),
                    None)
        if not base:
            continue
        t = [r["cpu_time"] for r in reps]
        tb = [r["cpu_time"] for r in base]
        ratios = [a / b for a, b in zip(t, tb)]
        label = (f"{SCREENS[screen]}, {SIZES[size]}, {'sharp' if sharp else 'nearest'}, "
                 f"{'cold' if cold else 'warm'}")
        rects = statistics.median(r.get("rects", 0) for r in reps)
        print(f"{label:38s} {statistics.median(t):7.1f}us {statistics.median(tb):9.1f}us "
              f"{statistics.median(ratios):5.2f}x  {min(ratios):.2f} to {max(ratios):.2f} "
              f"({len(ratios)}), {rects:.1f} rectangles")


if __name__ == "__main__":
    main()
