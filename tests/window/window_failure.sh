#!/bin/bash
# When the window cannot start the courseware: with a display that does not answer, the one
# line on standard error names the display that was tried; with no data files, the window keeps
# the console on the screen, its last line (in bright white, below the grey diagnostics) saying
# that a key closes it, and a key then ends the program with exit code 255.
# Usage: window_failure.sh ZELVORA_BINARY
set -u
bin=$1
name=window_failure
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
fail() { echo "window_failure: $*"; exit 1; }

# A display number no server holds.
n=173
while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
DISPLAY=:$n WAYLAND_DISPLAY= SDL_VIDEODRIVER= "$bin" >"$work/out" 2>"$work/err"
code=$?
[ "$code" = 255 ] || fail "exit code $code without a display"
[ "$(wc -l <"$work/err")" = 1 ] || fail "not one line: $(cat "$work/err")"
grep -q "DISPLAY=:$n" "$work/err" || fail "the message does not name DISPLAY=:$n: $(cat "$work/err")"

xvfb_start

mkdir "$work/empty"
cd "$work/empty"
"$bin" --data "$work/empty" >"$work/out" 2>"$work/err" &
zv_pid=$!
wait_window || fail "no window appeared"
sleep 1.5
kill -0 "$zv_pid" 2>/dev/null || fail "the window did not wait after the failure"
window_geometry
grab_window "$work/shot.png"
"$py" - "$work/shot.png" <<'EOF' || fail "the console's last line is not the closing hint"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
fw, fh = (h * 4 // 3, h) if w * 3 > h * 4 else (w, w * 3 // 4)
fx, fy = (w - fw) // 2, (h - fh) // 2
px = im.load()
rows = []
for r in range(25):  # 25 console rows of 16 of the 400 lines
    y0, y1 = fy + r * fh * 16 // 400, fy + (r + 1) * fh * 16 // 400
    grey = white = 0
    for y in range(y0, y1):
        for x in range(fx, fx + fw):
            v = max(px[x, y])
            if v > 230:
                white += 1
            elif v > 100:
                grey += 1
    rows.append((grey, white))
used = [r for r, (g, wh) in enumerate(rows) if g + wh > 0]
print("rows with text:", used, "white in the last:", rows[used[-1]][1] if used else 0)
ok = len(used) >= 2 and rows[used[-1]][1] > 100 and all(rows[r][1] < 20 for r in used[:-1])
sys.exit(0 if ok else 1)
EOF
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.2
xdotool key space
wait_exit 30
[ "$code" = 255 ] || fail "exit code ${code:-none (still running)} after a key, not 255"
echo "window_failure: ok"
