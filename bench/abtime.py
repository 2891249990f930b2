#!/usr/bin/python3
"""Times two commands as whole processes, in turn (A B A B ...), after a warm-up of each.

Prints, for each command, the median wall time and the median CPU time (user + system, from
the kernel's accounting of the finished child), and the median of the pair-by-pair ratios A/B,
which holds up when the speed of a shared machine drifts between pairs.

    bench/abtime.py [-n RUNS] [--name-a A] [--name-b B] -- 'COMMAND A' 'COMMAND B'

Each command is one string split as a shell splits words; its output is thrown away. Exits
non-zero when a command fails.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys
import time

from in_turn import in_turn


def run_once(argv):
    t0 = time.perf_counter()
    p = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        sys.exit("abtime: %s exited with %d" % (" ".join(argv), p.returncode))
    return wall, ru.ru_utime + ru.ru_stime


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("-n", type=int, default=7, help="counted runs of each command")
    ap.add_argument("--name-a", default="A")
    ap.add_argument("--name-b", default="B")
    ap.add_argument("a")
    ap.add_argument("b")
    args = ap.parse_args()
    a, b = shlex.split(args.a), shlex.split(args.b)
    ra, rb = in_turn(run_once, a, b, args.n)
    med = statistics.median
    for name, r in ((args.name_a, ra), (args.name_b, rb)):
        print("%-10s wall %8.1f ms   cpu %8.1f ms   (min %.1f, max %.1f ms wall)"
              % (name, 1e3 * med(x[0] for x in r), 1e3 * med(x[1] for x in r),
                 1e3 * min(x[0] for x in r), 1e3 * max(x[0] for x in r)))
    wall = med(x[0] / y[0] for x, y in zip(ra, rb))
    cpu = med(x[1] / y[1] for x, y in zip(ra, rb))
    print("ratio %s/%s: wall %.3f  cpu %.3f  (median of %d pairs)"
          % (args.name_a, args.name_b, wall, cpu, args.n))


if __name__ == "__main__":
    main()
