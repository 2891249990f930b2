#!/usr/bin/python3
"""Rewrites an input script so that it also snaps every Nth frame.

    bench/snapscript.py SCRIPT N PREFIX > OUT

Every `wait` is cut into pieces of at most N frames, each followed by `snap PREFIX-K.pcx` with
K counting up from 0; every other line is kept as it is. Running the result in two builds and
comparing the snapped files shows whether both present the same frames.
"""
import sys


def main():
    path, every, prefix = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    k = 0
    for line in open(path):
        words = line.split()
        if len(words) == 2 and words[0] == "wait":
            n = int(words[1])
            while n > 0:
                step = min(every, n)
                print("wait %d" % step)
                print("snap %s-%d.pcx" % (prefix, k))
                k += 1
                n -= step
        else:
            sys.stdout.write(line)


if __name__ == "__main__":
    main()
