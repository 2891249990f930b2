#!/usr/bin/python3
"""Time from exec to a line on standard output, for the program and for a baseline.

Starts the command on a pseudo-terminal (so that its standard output is line-buffered, as on a
console) and takes the time from just before the exec until the marker text has been read from
it. The program is run headless with a script that only asks to leave, so it ends at the Enter
prompt; the baseline is /bin/echo printing the same prompt line, the least a process can do to
show a line. Runs both in turn, after a warm-up, and prints the medians and the median of the
pair-by-pair ratios.

    bench/prompt.py [-n RUNS] ZELVORA
"""
import argparse
import os
import pty
import statistics
import sys
import tempfile
import time

from in_turn import in_turn

MARKER = b"tekan ENTER"


def exec_to_marker(argv):
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.execv(argv[0], argv)
        finally:
            os._exit(127)
    # pty.fork returns in the parent after the fork; the child execs at once, so the time from
    # here is exec to the line (plus the fork's return, the same for both commands).
    t0 = time.perf_counter()
    seen = b""
    t = None
    while True:
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
        if t is None and MARKER in seen:
            t = time.perf_counter() - t0
    os.close(fd)
    _, status = os.waitpid(pid, 0)
    if t is None:
        sys.exit("prompt: %s never printed %r (exit status %d)" % (argv[0], MARKER, status))
    return t


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("-n", type=int, default=15)
    ap.add_argument("zelvora")
    args = ap.parse_args()
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("quit\n")
        script = f.name
    try:
        prog = [os.path.abspath(args.zelvora), "--headless", "--script", script]
        base = ["/bin/echo", "--------[ tekan ENTER ]--------"]
        rp, rb = in_turn(exec_to_marker, prog, base, args.n)
    finally:
        os.unlink(script)
    med = statistics.median
    print("exec to prompt, headless: %.1f ms (min %.1f, max %.1f)"
          % (1e3 * med(rp), 1e3 * min(rp), 1e3 * max(rp)))
    print("exec to the line, /bin/echo: %.2f ms" % (1e3 * med(rb)))
    print("ratio: %.2f (median of %d pairs)" % (med(p / b for p, b in zip(rp, rb)), args.n))


if __name__ == "__main__":
    main()
