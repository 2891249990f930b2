#!/usr/bin/python3
"""The window's CPU, start-up and allocations, beside the baseline program, in one run.

Starts its own X server (Xvfb, no window manager, as large as the largest size asked for) and
measures, for each zelvora binary given (e.g. one built before a change and one after) and for
the baseline program (window_baseline: the cheapest full-frame present at 70 frames per second:
each frame row expanded once and copied to the rows that repeat it, the whole surface sent):

- CPU: the process's time on a processor (its threads' /proc schedstat) per second of wall time, over
  --seconds seconds, in one tour of the program per size and round: the Enter wait, the
  splashes (as long as they last, 11 s), the menu, the exit dialog (open), a tutorial page
  (page 1 with its captions), the tutorial index, the simulation (the ball in flight), the
  formula sheet and the quiz (a question typed); the baseline over the same time, right
  before and after each tour; the X server's CPU over the same seconds beside each figure. The
  binaries and the baseline take turns, round after round (--rounds), at each size (--sizes);
  each ratio is taken to the mean of the baseline runs beside it, and the median of the rounds'
  ratios is given with their range. The Enter wait is also given against an idle SDL loop
  polling at 100 Hz (window_baseline --idle), measured in the same rounds.
- start-up: from exec to the "tekan ENTER" prompt arriving on standard output (zelvora) and to
  "presented" after the first present (baseline), taken in turn for --starts rounds at
  1280x960; the ratio is the median of the rounds' ratios, with their range;
- allocations per frame in every screen and in the baseline's loop, counted by the
  alloc_count.so preload over the measured seconds.

Prints a table of the figures with each one's ratio to the baseline, and writes them as JSON
with --json FILE.

Usage: measure.py --baseline BIN --alloc SO --data DIR [--label NAME=ZELVORA_BIN ...]
       [--sizes 1280x960,1920x1080,3840x2160] [--rounds 3] [--seconds 5] [--starts 15]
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

def cpu_of(pid):
    """Seconds the process has run on a processor: the first field of each of its threads'
    schedstat, in nanoseconds (the clock ticks of /proc/PID/stat are too coarse for the waits)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total / 1e9


SERVER = {"pid": None}  # the X server, whose CPU is taken beside each figure
SHOTS = {"dir": None, "tag": ""}  # --shots: a grab of the screen as each figure begins
PROFILE = {"dir": None}  # --profile: perf samples of the process over each figure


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
        return cpu_of(self.p.pid)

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

    def measure(self, seconds, allocs=True, name=None):
        if SHOTS["dir"] and name:
            from PIL import ImageGrab
            ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).save(
                os.path.join(SHOTS["dir"], f"{SHOTS['tag']}-{name}.png"))
        a0 = self.allocations() if allocs else 0
        perf = None
        if PROFILE["dir"] and name:
            perf = subprocess.Popen(["perf", "record", "-q", "-e", "cpu-clock", "-F", "2000",
                                     "-g", "-p", str(self.p.pid), "-o",
                                     os.path.join(PROFILE["dir"], f"{SHOTS['tag']}-{name}.data")],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.3)
        s0 = cpu_of(SERVER["pid"])
        c0, t0 = self.cpu(), time.monotonic()
        time.sleep(seconds)
        c1, t1 = self.cpu(), time.monotonic()
        s1 = cpu_of(SERVER["pid"])
        if perf:
            perf.send_signal(signal.SIGINT)
            perf.wait()
        a1 = self.allocations() if allocs else 0
        r = {"cpu": (c1 - c0) / (t1 - t0), "server": (s1 - s0) / (t1 - t0)}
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


def frame_rect(geo):
    """The 640x400 picture's 4:3 rectangle in the window."""
    X, Y, W, H = geo
    fw, fh = (H * 4 // 3, H) if W * 3 > H * 4 else (W, W * 3 // 4)
    return X + (W - fw) // 2, Y + (H - fh) // 2, fw, fh


def point(geo, x, y):
    fx, fy, fw, fh = frame_rect(geo)
    xdo("mousemove", fx + int((x + 0.5) * fw / 640), fy + int((y + 0.5) * fh / 400))


def click(geo, x, y):
    # A point of the 640x400 picture.
    point(geo, x, y)
    time.sleep(0.1)
    xdo("click", "1")


def resize(title, size):
    """Gives the window `size` (no window manager: the window takes what it is given)."""
    w, h = size
    geo = window(title)
    if (geo[2], geo[3]) != (w, h):
        wid = subprocess.run(["xdotool", "search", "--name", title], capture_output=True,
                             text=True).stdout.split()[0]
        xdo("windowmove", wid, 0, 0)
        xdo("windowsize", wid, w, h)
        for _ in range(100):
            geo = window(title)
            if (geo[2], geo[3]) == (w, h):
                break
            time.sleep(0.05)
        time.sleep(0.5)
    return geo


def at_prompt(p, size):
    """Waits for the console's prompt, gives the window its size, then puts the pointer over
    the centre of the window (without a window manager the keyboard follows the pointer);
    returns its geometry."""
    p.wait_line("tekan ENTER")
    geo = resize("^zelvora", size)
    xdo("mousemove", geo[0] + geo[2] // 2, geo[1] + geo[3] // 2)
    return geo


SCREENS = ("enter_wait", "splashes", "menu", "dialog", "tutorial_page", "index", "simulation",
           "formula_sheet", "quiz")


def zelvora_tour(binary, data, alloc, env, cwd, seconds, size):
    """One run of the program through every screen measured, as a learner clicks."""
    res = {}
    p = Proc([binary, "--data", data], dict(env, LD_PRELOAD=alloc), cwd)
    try:
        geo = at_prompt(p, size)
        time.sleep(1)
        res["enter_wait"] = p.measure(seconds, name="enter_wait")
        xdo("key", "Return")
        time.sleep(0.3)
        res["splashes"] = p.measure(11, name="splashes")
        time.sleep(3)  # the second splash ends, the menu fades in
        res["menu"] = p.measure(seconds, name="menu")
        click(geo, 600, 386)  # the exit button: the dialog slides in
        time.sleep(1.5)
        res["dialog"] = p.measure(seconds, name="dialog")
        click(geo, 460, 222)  # "tidak"
        point(geo, 630, 330)
        time.sleep(2)
        click(geo, 70, 150)  # Tutorial
        point(geo, 639, 140)
        time.sleep(17)  # the fade, the title card, page 1 begins
        res["tutorial_page"] = p.measure(seconds, name="tutorial_page")
        click(geo, 560, 386)  # back to the menu
        point(geo, 630, 330)
        time.sleep(3)
        click(geo, 70, 150)  # the second visit opens the index
        point(geo, 639, 140)
        time.sleep(9)
        res["index"] = p.measure(seconds, name="index")
        click(geo, 560, 386)
        point(geo, 630, 330)
        time.sleep(3)
        click(geo, 62, 188)  # Interaktif
        point(geo, 630, 60)
        time.sleep(3)
        click(geo, 330, 382)  # mula: the ball flies
        point(geo, 630, 60)
        time.sleep(0.5)
        res["simulation"] = p.measure(seconds, name="simulation")
        click(geo, 330, 382)  # stop
        time.sleep(0.3)
        click(geo, 560, 386)
        point(geo, 630, 330)
        time.sleep(3)
        click(geo, 62, 268)  # the formula sheet
        point(geo, 630, 60)
        time.sleep(2)
        res["formula_sheet"] = p.measure(seconds, name="formula_sheet")
        click(geo, 560, 386)
        point(geo, 630, 330)
        time.sleep(3)
        click(geo, 62, 227)  # the quiz: its fade-in, then the first question typed
        point(geo, 630, 60)
        time.sleep(2.2)  # the menu fades out, the quiz fades in
        res["quiz"] = p.measure(seconds, name="quiz")
    finally:
        p.stop()
    return res


def median_interval(values):
    """The median of `values` with a distribution-free 95% confidence interval for it: the
    order statistics k and n - 1 - k around it, k = floor((n - 1.96 sqrt(n)) / 2) (the binomial
    count of values below the true median, normal approximation). No assumption of the shape of
    the spread, which on a loaded machine has a long tail."""
    v = sorted(values)
    n = len(v)
    k = max(0, int((n - 1.96 * n ** 0.5) / 2))
    return statistics.median(v), v[k], v[n - 1 - k]


def startup_rounds(binaries, baseline, data, env, cwd, starts):
    """Exec to the prompt (each zelvora) and to the first present (baseline), taken in turn
    round after round, the baseline first in even rounds and last in odd ones (so that neither
    always starts on a machine the other just warmed); each figure is the median over the
    rounds, each ratio the median of the rounds' ratios (each zelvora start over the baseline
    start of its round), with its 95% confidence interval and the range."""
    base, prompts, ratios = [], {n: [] for n in binaries}, {n: [] for n in binaries}

    def start_baseline():
        p = Proc([baseline], env, cwd)
        b = p.wait_line("presented") - p.t_exec
        p.stop()
        return b

    for rnd in range(starts):
        b = start_baseline() if rnd % 2 == 0 else None
        times = {}
        for name, binary in binaries.items():
            p = Proc([binary, "--data", data], env, cwd)
            times[name] = p.wait_line("tekan ENTER") - p.t_exec
            p.stop()
        if b is None:
            b = start_baseline()
        base.append(b)
        for name, t in times.items():
            prompts[name].append(t)
            ratios[name].append(t / b)
    return (statistics.median(base) * 1000,
            {n: statistics.median(v) * 1000 for n, v in prompts.items()},
            {n: (statistics.median(v), min(v), max(v), median_interval(v)[1:], v)
             for n, v in ratios.items()})


def baseline_run(binary, alloc, env, cwd, seconds, size, idle=False):
    args = [binary, "--idle"] if idle else [binary, "70", str(size[0]), str(size[1])]
    p = Proc(args, dict(env, LD_PRELOAD=alloc), cwd)
    try:
        p.wait_line("presented")
        time.sleep(1.5)
        return p.measure(seconds, name="idle" if idle else "baseline")
    finally:
        p.stop()


def spread(values):
    return {"median": statistics.median(values), "min": min(values), "max": max(values),
            "all": values}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--baseline", required=True)
    ap.add_argument("--alloc", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--label", action="append", required=True, help="NAME=ZELVORA_BINARY")
    ap.add_argument("--sizes", default="1280x960", help="window sizes, e.g. 1280x960,1920x1080")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=5)
    ap.add_argument("--starts", type=int, default=15)
    ap.add_argument("--json")
    ap.add_argument("--shots", help="folder for a screen grab as each figure of a tour begins")
    ap.add_argument("--profile", help="folder for perf samples of each figure (perf record -g)")
    ap.add_argument("--prompt-only", action="store_true", help="only the start-up figures")
    a = ap.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"measure.py: {tool} is not installed (apt-get install xvfb xdotool)")
    sizes = [tuple(int(v) for v in s.split("x")) for s in a.sizes.split(",")]
    if a.shots:
        os.makedirs(a.shots, exist_ok=True)
        SHOTS["dir"] = a.shots
    if a.profile:
        os.makedirs(a.profile, exist_ok=True)
        PROFILE["dir"] = os.path.abspath(a.profile)
    screen_w = max(1600, max(w for w, _ in sizes))
    screen_h = max(1200, max(h for _, h in sizes))

    work = tempfile.mkdtemp()
    rfd, wfd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0",
                             f"{screen_w}x{screen_h}x24", "-nolisten", "tcp", "-noreset"], pass_fds=(wfd,),
                            stderr=subprocess.DEVNULL)
    os.close(wfd)
    display = os.read(rfd, 64).decode().strip()
    SERVER["pid"] = xvfb.pid
    env = dict(os.environ, DISPLAY=":" + display)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("SDL_VIDEODRIVER", None)
    os.environ["DISPLAY"] = ":" + display
    out = {"machine": os.uname().nodename + ", " + str(os.cpu_count()) + " CPUs",
           "load_start": os.getloadavg()}
    # The programs run in a scratch folder: every path is taken from here.
    a.baseline, a.alloc, a.data = map(os.path.abspath, (a.baseline, a.alloc, a.data))
    binaries = {n: os.path.abspath(b) for n, b in (pair.split("=", 1) for pair in a.label)}
    tours = {f"{w}x{h}": {n: [] for n in binaries} for w, h in sizes}
    bases = {f"{w}x{h}": [] for w, h in sizes}
    idles = []
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    out["machine"] = line.split(":", 1)[1].strip() + f", {os.cpu_count()} CPUs"
                    break
        first, prompt_ms, prompt_ratio = startup_rounds(binaries, a.baseline, a.data, env, work,
                                                        a.starts)
        out["first_present_ms"] = first
        out["prompt"] = {n: {"ms": prompt_ms[n], "ratio": prompt_ratio[n]} for n in binaries}
        if not a.prompt_only:
            names = list(binaries)
            for rnd in range(a.rounds):
                # The binaries take turns, in another order each round, with the baseline
                # before and after each of them.
                order = names[rnd % len(names):] + names[:rnd % len(names)]
                for size in sizes:
                    key = f"{size[0]}x{size[1]}"
                    SHOTS["tag"] = f"baseline-{key}-{rnd}"
                    bases[key].append(baseline_run(a.baseline, a.alloc, env, work, a.seconds,
                                                   size))
                    for name in order:
                        SHOTS["tag"] = f"{name}-{key}-{rnd}"
                        tours[key][name].append(zelvora_tour(binaries[name], a.data, a.alloc,
                                                             env, work, a.seconds, size))
                        bases[key].append(baseline_run(a.baseline, a.alloc, env, work,
                                                       a.seconds, size))
                idles.append(baseline_run(a.baseline, a.alloc, env, work, a.seconds,
                                          sizes[0], idle=True))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    out["load_end"] = os.getloadavg()
    print(f"machine: {out['machine']}; load average {out['load_start'][0]:.1f} at the start, "
          f"{out['load_end'][0]:.1f} at the end")
    print(f"baseline: first present {first:.0f} ms (median of {a.starts} starts)")
    for name in binaries:
        r = out["prompt"][name]
        print(f"{name}: exec to the prompt {r['ms']:.0f} ms, {r['ratio'][0]:.3f}x the baseline's "
              f"first present (95% interval of the median {r['ratio'][3][0]:.3f} to "
              f"{r['ratio'][3][1]:.3f}; rounds {r['ratio'][1]:.2f} to {r['ratio'][2]:.2f})")
    if a.prompt_only:
        if a.json:
            with open(a.json, "w") as f:
                json.dump(out, f, indent=1)
        return
    idle_cpu = max(1e-9, statistics.mean(r["cpu"] for r in idles))
    out["idle_loop_cpu"] = [r["cpu"] for r in idles]
    print(f"idle SDL loop polling at 100 Hz: {idle_cpu:.3%} of a core (rounds "
          + ", ".join(f"{r['cpu']:.3%}" for r in idles) + ")")
    out["sizes"] = {}
    for size in sizes:
        key = f"{size[0]}x{size[1]}"
        b = bases[key]
        # Baseline runs i and i + 1 stand on either side of tour i of the round.
        per_round = len(binaries) + 1
        res = {"baseline": {"cpu": [r["cpu"] for r in b], "server": [r["server"] for r in b],
                            "allocs_per_frame": [r["allocs_per_frame"] for r in b]}}
        print(f"== {key}: baseline {statistics.mean(res['baseline']['cpu']):.2%} of a core "
              f"(runs {min(res['baseline']['cpu']):.2%} to {max(res['baseline']['cpu']):.2%}), "
              f"X server {statistics.mean(res['baseline']['server']):.2%}, "
              f"{statistics.mean(res['baseline']['allocs_per_frame']):.2f} allocations a frame")
        for name in binaries:
            res[name] = {}
            print(f"  {name}:")
            for scr in SCREENS:
                ratios, cpus, servers, sratios, allocs = [], [], [], [], []
                for rnd in range(a.rounds):
                    order = list(binaries)
                    order = order[rnd % len(order):] + order[:rnd % len(order)]
                    i = rnd * per_round + order.index(name)
                    bcpu = (b[i]["cpu"] + b[i + 1]["cpu"]) / 2
                    bsrv = (b[i]["server"] + b[i + 1]["server"]) / 2
                    t = tours[key][name][rnd][scr]
                    cpus.append(t["cpu"])
                    servers.append(t["server"])
                    ratios.append(t["cpu"] / bcpu)
                    sratios.append((t["cpu"] + t["server"]) / (bcpu + bsrv))
                    allocs.append(t["allocs_per_frame"])
                entry = {"cpu": spread(cpus), "ratio": spread(ratios), "server": spread(servers),
                         "with_server_ratio": spread(sratios), "allocs_per_frame": spread(allocs)}
                if scr == "enter_wait":
                    entry["idle_loop_ratio"] = spread([c / idle_cpu for c in cpus])
                res[name][scr] = entry
                extra = ""
                if scr == "enter_wait":
                    extra = f", {entry['idle_loop_ratio']['median']:.2f}x the idle loop"
                print(f"    {scr:14s} {entry['cpu']['median']:7.3%} of a core  "
                      f"{entry['ratio']['median']:5.2f}x (rounds {entry['ratio']['min']:.2f} to "
                      f"{entry['ratio']['max']:.2f}); with the X server "
                      f"{entry['with_server_ratio']['median']:.2f}x; "
                      f"{entry['allocs_per_frame']['median']:.2f} allocations a frame{extra}")
        out["sizes"][key] = res
    if a.json:
        with open(a.json, "w") as f:
            json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
