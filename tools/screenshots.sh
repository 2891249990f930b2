#!/bin/sh
# Screenshots of every screen of the courseware, taken by the program itself: one headless run
# per edition (Malay, then English with --lang en, its shots named en-NAME) plays a tour
# (tools/screenshots.txt) as a learner would and snaps each screen; each frame is
# kept as it is (NAME.png, 640x400, the program's palette) and as a 4:3 monitor shows it
# (NAME-4x3.png, 1280x960: pixels doubled, rows 2.4 times, blended only where a row covers part
# of an output row).
#
# Usage: tools/screenshots.sh [--exe PATH] [--out DIR] [--check]
#   --exe PATH  use this zelvora instead of building one (in build-run/)
#   --out DIR   write there instead of docs/screenshots/
#   --check     write nothing: fail if docs/screenshots/ differs from what the program shows
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
exe=""
out="$top/docs/screenshots"
check=0
while [ $# -gt 0 ]; do
  case "$1" in
    --exe) exe="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --check) check=1; shift ;;
    *) echo "usage: $0 [--exe PATH] [--out DIR] [--check]" >&2; exit 2 ;;
  esac
done

if [ -z "$exe" ]; then
  (cd "$top" && tools/deps.sh shots)
  # tools/run.sh's build folder (build-run/), not HACKING's build/: this one has no tests.
  cmake -S "$top" -B "$top/build-run" -DCMAKE_BUILD_TYPE=Release -DZV_TESTS=OFF -DZV_BENCH=OFF \
    >/dev/null
  cmake --build "$top/build-run" -j"$(nproc)" --target zelvora
  exe="$top/build-run/src/zelvora"
fi
case "$exe" in
  /*) ;;
  *) exe="$(pwd)/$exe" ;;
esac
[ -x "$exe" ] || { echo "screenshots: no program at $exe" >&2; exit 1; }
/usr/bin/python3 -c "import PIL" 2>/dev/null || {
  echo "screenshots: needs Debian's python3-pil (tools/deps.sh shots installs it)" >&2
  exit 1
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# 80 frames per second: every timed wait of the program is then a whole number of frames, so
# the tour's frame counts hold on every machine (the headless clock is simulated).
# The tour is played once for each edition: the Malay shots are NAME.png, the English en-NAME.png.
for lang in ms en; do
  mkdir "$work/$lang"
  (cd "$work/$lang" && "$exe" --headless --fps 80 --lang "$lang" --data "$top/data" \
    --script "$top/tools/screenshots.txt") >"$work/console.txt" 2>"$work/errors.txt" || {
    cat "$work/console.txt" "$work/errors.txt" >&2
    echo "screenshots: the tour failed (--lang $lang)" >&2
    exit 1
  }
done

/usr/bin/python3 - "$work" "$out" "$check" <<'EOF'
import os
import sys

from PIL import Image

work, out, check = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
# (the folder of the run, the prefix of its shots' names)
editions = (("ms", ""), ("en", "en-"))


def four_by_three(im):
    # 640x400 shown at 4:3: each pixel 2 columns wide and 2.4 rows tall. Doubling first and
    # then an area-weighted stretch of the rows to 960 keeps every column sharp and blends
    # only the rows that straddle two source rows.
    big = im.convert("RGB").resize((1280, 800), Image.NEAREST)
    return big.resize((1280, 960), Image.BOX)


made = {}
for folder, prefix in editions:
    run = os.path.join(work, folder)
    for name in sorted(f[:-4] for f in os.listdir(run) if f.endswith(".pcx")):
        im = Image.open(os.path.join(run, name + ".pcx"))
        im.load()
        if im.size != (640, 400):
            sys.exit("screenshots: %s is %dx%d, not 640x400" % (name, im.size[0], im.size[1]))
        # the frame itself: 256 colours, the palette of the moment
        made[prefix + name + ".png"] = im
        made[prefix + name + "-4x3.png"] = four_by_three(im)

if check:
    bad = []
    for fname, im in sorted(made.items()):
        path = os.path.join(out, fname)
        try:
            old = Image.open(path)
            old.load()
        except OSError:
            bad.append("%s (missing)" % fname)
            continue
        if old.size != im.size or old.convert("RGB").tobytes() != im.convert("RGB").tobytes():
            bad.append(fname)
    stale = sorted(f for f in os.listdir(out) if f.endswith(".png") and f not in made
                   and not f.startswith(("window-", "web-")))
    bad += ["%s (no longer made)" % f for f in stale]
    if bad:
        print("screenshots: these differ from what the program shows now:")
        for b in bad:
            print("  " + b)
        print("regenerate them with: tools/screenshots.sh")
        sys.exit(1)
    print("screenshots: the %d pictures in %s are what the program shows" % (len(made), out))
else:
    os.makedirs(out, exist_ok=True)
    for fname, im in sorted(made.items()):
        im.save(os.path.join(out, fname), optimize=True)
    print("screenshots: %d pictures written to %s" % (len(made), out))
EOF
