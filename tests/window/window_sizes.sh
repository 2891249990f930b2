#!/bin/bash
# The window at the sizes learners have, in a real X server without a window manager (a kiosk,
# a lab machine, Xvfb): full screen at 1920x1080 from the start (no window manager resizes the
# window, so it must cover the display by itself), Alt+Enter back to the 1280x960 window and
# again to full screen, and the window resized to 1024x768 and 800x600. At each size the
# screen shot must show the whole 4:3 picture where it belongs, black around it, and the same
# picture as the program's own snapshot of that moment, scaled down with an area filter
# (Pillow); the "tamat" item in the bottom right corner must be there.
# Usage: window_sizes.sh ZELVORA_BINARY DATA_DIR [SCREENSHOT_DIR]
set -u
bin=$1 data=$2 shots=${3:-}
name=window_sizes
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
fail() { echo "window_sizes: $*"; tail -n 5 "$work/err" 2>/dev/null; exit 1; }

xvfb_start 1920x1080x24

cd "$work"
"$bin" --data "$data" --fullscreen >"$work/out" 2>"$work/err" &
zv_pid=$!
wait_window || fail "no window appeared"
xdotool mousemove 960 540
sleep 1
xdotool key Return
# The two opening splashes, then the menu: F10 held until the frame loop writes a snapshot.
sleep 12
xdotool keydown F10
for _ in $(seq 600); do
    [ -s snap.pcx ] && break
    kill -0 "$zv_pid" 2>/dev/null || fail "the program ended"
    sleep 0.1
done
xdotool keyup F10
[ -s snap.pcx ] || fail "no snapshot in the menu"
sleep 2

expect_geometry() {
    for _ in $(seq 30); do
        window_geometry
        [ "$X,$Y,$WIDTH,$HEIGHT" = "$1" ] && return 0
        sleep 0.1
    done
    fail "$2: the window is at $X,$Y size ${WIDTH}x$HEIGHT, not $1"
}
# A snapshot, then the screen shot of the window, the program stopped in between so that the
# window still shows the snapshot's frame or one close to it.
shoot() {
    rm -f snap.pcx
    xdotool mousemove $((X + WIDTH - 2)) $((Y + 2))
    sleep 0.3
    xdotool keydown F10
    for _ in $(seq 50); do [ -s snap.pcx ] && break; sleep 0.05; done
    kill -STOP "$zv_pid"
    xdotool keyup F10
    [ -s snap.pcx ] || { kill -CONT "$zv_pid"; fail "$1: no snapshot"; }
    grab_window "$1.png"
    kill -CONT "$zv_pid"
    cp snap.pcx "$1.pcx"
    "$py" - "$1" <<'PYEOF' || fail "$1: the window does not show the picture right"
import sys
from PIL import Image, ImageChops, ImageStat
name = sys.argv[1]
shot = Image.open(name + ".png").convert("RGB")
snap = Image.open(name + ".pcx").convert("RGB")
w, h = shot.size
# The largest 4:3 rectangle, centred.
fw, fh = (h * 4 // 3, h) if w * 3 > h * 4 else (w, w * 3 // 4)
fx, fy = (w - fw) // 2, (h - fh) // 2
ok = True
def check(what, cond, detail):
    global ok
    print(("ok   " if cond else "FAIL ") + f"{name} {w}x{h}: {what}: {detail}")
    ok &= cond
# Black around the picture.
border = 0
for box in [(0, 0, fx, h), (fx + fw, 0, w, h), (0, 0, w, fy), (0, fy + fh, w, h)]:
    if box[2] > box[0] and box[3] > box[1]:
        border = max(border, max(ImageStat.Stat(shot.crop(box)).extrema[k][1] for k in range(3)))
check("black around the picture", border == 0, f"brightest border value {border}")
# The picture, scaled back to 640x400 with an area filter, is the snapshot's (stars and the
# sphere move between the two: most pixels, not all).
back = shot.crop((fx, fy, fx + fw, fy + fh)).resize((640, 400), Image.BOX)
diff = ImageChops.difference(back, snap).convert("L")
close = sum(diff.histogram()[:33]) / (640 * 400)
check("the snapshot's picture fills the rectangle", close > 0.9, f"{close:.1%} of pixels within 32")
# The exit item's frame in the bottom right corner ((585, 378) to (635, 398)) is on the screen.
corner = diff.crop((585, 378, 636, 399))
check("the bottom right corner is shown", ImageStat.Stat(corner).mean[0] < 24,
      f"mean difference {ImageStat.Stat(corner).mean[0]:.1f}")
sys.exit(0 if ok else 1)
PYEOF
    [ -n "$shots" ] && cp "$1.png" "$shots/window-$1.png"
    return 0
}

expect_geometry 0,0,1920,1080 "full screen from the start"
shoot fullscreen-1920x1080
xdotool key alt+Return
expect_geometry 320,60,1280,960 "Alt+Enter back to the window"
sleep 0.5
shoot 1280x960
xdotool windowsize "$win" 1024 768
expect_geometry 320,60,1024,768 "resized"
sleep 0.5
shoot 1024x768
xdotool windowsize "$win" 800 600
expect_geometry 320,60,800,600 "resized"
sleep 0.5
shoot 800x600
xdotool key alt+Return
expect_geometry 0,0,1920,1080 "Alt+Enter to full screen again"
xdotool key alt+Return
expect_geometry 320,60,800,600 "Alt+Enter back to the window again"

xdotool keydown Escape
wait_exit 100
xdotool keyup Escape 2>/dev/null
[ "$code" = 0 ] || fail "exit code ${code:-none} after Esc"
echo "window_sizes: ok"
