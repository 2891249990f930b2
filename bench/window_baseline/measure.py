#!/usr/bin/python3
"""The window's CPU, start-up and allocations, beside the baseline program, in one run.

Starts its own X server (Xvfb, 1600x1200, no window manager) and measures, for each zelvora
binary given (e.g. one built before a change and one after) and for the baseline program
(window_baseline: the cheapest full-frame present at 70 frames per second, 1280x960):

- CPU: user + system time of the process (from /proc/PID/stat) per second of wall time, over
  --seconds seconds (20 by default), in the Enter wait, the splashes (as long as they last, 11
  s), the menu, a tutorial page (page 1 with its captions) and the simulation (the ball in
  flight); the baseline over the same time;
- start-up: from exec to the "tekan ENTER" prompt arriving on standard output (zelvora) and to
  "presented" after the first present (baseline), taken in turn for --starts rounds; the
  ratio is the median of the rounds' ratios;
- allocations per frame in the menu, the tutorial page and the baseline's loop, counted by the
  alloc_count.so preload over the measured seconds.

Prints a table of the figures with each one's ratio to the baseline, and writes them as JSON
with --json FILE.

Usage: measure.py --baseline BIN --alloc SO --data DIR [--label NAME=ZELVORA_BIN ...]
"""
import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

TICK = os.sysconf("SC_CLK_TCK")


class Proc:
    """A program with its standard output and error lines time-stamped as they arrive."""

    def __init__(self, cmd, env, cwd):
        self.lines = []
        self.err = []
        self.t_exec = time.monotonic()
        self.p = subprocess.Popen(cmd, env=env, cwd=cwd, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True, bufsize=1)
        threading.Thread(target=self._read, args=(self.p.stdout, self.lines), daemon=True).start()
        threading.Thread(target=self._read, args=(self.p.stderr, self.err), daemon=True).start()

    @staticmethod
    def _read(f, out):
        for line in f:
            out.append((time.monotonic(), line.rstrip("\n")))

    def wait_line(self, pattern, timeout=20, stream=None):
        stream = self.lines if stream is None else stream
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for t, line in list(stream):
                if pattern in line:
                    return t
            if self.p.poll() is not None:
                break
            time.sleep(0.002)
        raise RuntimeError(f"no line with {pattern!r}: {self.lines[-3:]} {self.err[-3:]}")

    def cpu(self):
        with open(f"/proc/{self.p.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICK  # utime, stime

    def allocations(self):
        n = len(self.err)
        self.p.send_signal(signal.SIGUSR2)
        end = time.monotonic() + 2
        while time.monotonic() < end:
            for _, line in self.err[n:]:
                m = re.match(r"allocations (\d+)", line)
                if m:
                    return int(m.group(1))
            time.sleep(0.01)
        raise RuntimeError("the allocation counter did not answer")

    def measure(self, seconds, allocs=False):
        a0 = self.allocations() if allocs else 0
        c0, t0 = self.cpu(), time.monotonic()
        time.sleep(seconds)
        c1, t1 = self.cpu(), time.monotonic()
        a1 = self.allocations() if allocs else 0
        r = {"cpu": (c1 - c0) / (t1 - t0)}
        if allocs:
            r["allocs_per_frame"] = (a1 - a0) / ((t1 - t0) * 70)
        return r

    def stop(self):
        if self.p.poll() is None:
            self.p.send_signal(signal.SIGTERM)
            try:
                self.p.wait(5)
            except subprocess.TimeoutExpired:
                self.p.kill()
                self.p.wait()


def xdo(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True,
                          text=True).stdout


def window(title):
    for _ in range(200):
        r = subprocess.run(["xdotool", "search", "--name", title], capture_output=True, text=True)
        ids = r.stdout.split()
        if ids:
            geo = xdo("getwindowgeometry", "--shell", ids[0])
            g = dict(line.split("=") for line in geo.split())
            return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])
        time.sleep(0.05)
    raise RuntimeError("no window " + title)


def click(geo, x, y):
    # A point of the 640x400 picture in the window's 4:3 rectangle.
    X, Y, W, H = geo
    fw, fh = (H * 4 // 3, H) if W * 3 > H * 4 else (W, W * 3 // 4)
    fx, fy = X + (W - fw) // 2, Y + (H - fh) // 2
    xdo("mousemove", fx + int((x + 0.5) * fw / 640), fy + int((y + 0.5) * fh / 400))
    time.sleep(0.1)
    xdo("click", "1")


def at_prompt(p):
    """Waits for the console's prompt, then puts the pointer over the centre of the window
    (without a window manager the keyboard follows the pointer); returns its geometry."""
    p.wait_line("tekan ENTER")
    geo = window("^zelvora")
    xdo("mousemove", geo[0] + geo[2] // 2, geo[1] + geo[3] // 2)
    return geo


def zelvora_runs(binary, data, alloc, env, cwd, seconds):
    res = {}

    e = dict(env, LD_PRELOAD=alloc)
    p = Proc([binary, "--data", data], e, cwd)
    try:
        geo = at_prompt(p)
        time.sleep(1)
        res["enter_wait"] = p.measure(seconds)["cpu"]
        xdo("key", "Return")
        time.sleep(0.3)
        res["splashes"] = p.measure(11)["cpu"]
        time.sleep(3)  # the second splash ends, the menu fades in
        m = p.measure(seconds, allocs=True)
        res["menu"], res["menu_allocs"] = m["cpu"], m["allocs_per_frame"]
        click(geo, 70, 150)  # Tutorial
        xdo("mousemove", geo[0] + geo[2] - 5, geo[1] + geo[3] // 3)
        time.sleep(17)  # the fade, the title card, page 1 begins
        m = p.measure(seconds, allocs=True)
        res["tutorial_page"], res["tutorial_allocs"] = m["cpu"], m["allocs_per_frame"]
    finally:
        p.stop()

    p = Proc([binary, "--data", data], env, cwd)
    try:
        geo = at_prompt(p)
        time.sleep(0.5)
        xdo("key", "Return")
        time.sleep(14.5)
        click(geo, 62, 188)  # Interaktif
        time.sleep(3)
        click(geo, 330, 382)  # mula: the ball flies
        xdo("mousemove", geo[0] + geo[2] - 5, geo[1] + 5)
        time.sleep(0.5)
        res["simulation"] = p.measure(seconds)["cpu"]
    finally:
        p.stop()
    return res


def startup_rounds(binaries, baseline, data, env, cwd, starts):
    """Exec to the prompt (each zelvora) and to the first present (baseline), taken in turn
    round after round; each figure is the median over the rounds, each ratio the median of the
    rounds' ratios."""
    base, prompts, ratios = [], {n: [] for n in binaries}, {n: [] for n in binaries}
    for _ in range(starts):
        p = Proc([baseline], env, cwd)
        b = p.wait_line("presented") - p.t_exec
        p.stop()
        base.append(b)
        for name, binary in binaries.items():
            p = Proc([binary, "--data", data], env, cwd)
            t = p.wait_line("tekan ENTER") - p.t_exec
            p.stop()
            prompts[name].append(t)
            ratios[name].append(t / b)
    return (statistics.median(base) * 1000,
            {n: statistics.median(v) * 1000 for n, v in prompts.items()},
            {n: statistics.median(v) for n, v in ratios.items()})


def baseline_runs(binary, alloc, env, cwd, seconds):
    res = {}
    p = Proc([binary], dict(env, LD_PRELOAD=alloc), cwd)
    try:
        p.wait_line("presented")
        time.sleep(2)
        m = p.measure(seconds, allocs=True)
        res["cpu"], res["allocs"] = m["cpu"], m["allocs_per_frame"]
    finally:
        p.stop()
    return res


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--baseline", required=True)
    ap.add_argument("--alloc", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--label", action="append", required=True, help="NAME=ZELVORA_BINARY")
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--starts", type=int, default=7)
    ap.add_argument("--json")
    ap.add_argument("--prompt-only", action="store_true", help="only the start-up figures")
    a = ap.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"measure.py: {tool} is not installed (apt-get install xvfb xdotool)")

    work = tempfile.mkdtemp()
    rfd, wfd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1600x1200x24",
                             "-nolisten", "tcp"], pass_fds=(wfd,), stderr=subprocess.DEVNULL)
    os.close(wfd)
    display = os.read(rfd, 64).decode().strip()
    env = dict(os.environ, DISPLAY=":" + display)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("SDL_VIDEODRIVER", None)
    os.environ["DISPLAY"] = ":" + display
    out = {"machine": os.uname().nodename + ", " + str(os.cpu_count()) + " CPUs"}
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    out["machine"] = line.split(":", 1)[1].strip() + f", {os.cpu_count()} CPUs"
                    break
        # Baseline first and last, so that a change of the machine's load shows.
        binaries = dict(pair.split("=", 1) for pair in a.label)
        first, prompt_ms, prompt_ratio = startup_rounds(binaries, a.baseline, a.data, env, work,
                                                        a.starts)
        runs = {n: {"prompt_ms": prompt_ms[n], "prompt_ratio": prompt_ratio[n]} for n in binaries}
        if not a.prompt_only:
            # Baseline first and last, so that a change of the machine's load shows.
            base = baseline_runs(a.baseline, a.alloc, env, work, a.seconds)
            for name, binary in binaries.items():
                runs[name].update(zelvora_runs(binary, a.data, a.alloc, env, work, a.seconds))
            base2 = baseline_runs(a.baseline, a.alloc, env, work, a.seconds)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    out["first_present_ms"] = first
    out["runs"] = runs
    print(f"machine: {out['machine']}")
    print(f"baseline: first present {first:.0f} ms (median of {a.starts} starts)")
    cpu = None
    if not a.prompt_only:
        cpu = (base["cpu"] + base2["cpu"]) / 2
        out["baseline"] = {"cpu": [base["cpu"], base2["cpu"]],
                           "allocs_per_frame": [base["allocs"], base2["allocs"]]}
        print(f"baseline: CPU {cpu:.2%} of a core (runs {base['cpu']:.2%}, {base2['cpu']:.2%}), "
              f"{base['allocs']:.2f} allocations a frame")
    for name, r in runs.items():
        print(f"{name}:")
        print(f"  {'prompt':14s} {r['prompt_ms']:7.0f} ms        {r['prompt_ratio']:5.2f}x "
              f"baseline's first present (median of the rounds' ratios)")
        if cpu is None:
            continue
        for k in ("enter_wait", "splashes", "menu", "tutorial_page", "simulation"):
            print(f"  {k:14s} CPU {r[k]:7.2%} of a core  {r[k] / cpu:5.2f}x baseline")
        print(f"  allocations a frame: menu {r['menu_allocs']:.2f}, tutorial page "
              f"{r['tutorial_allocs']:.2f} (baseline {base['allocs']:.2f})")
    if a.json:
        with open(a.json, "w") as f:
            json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
