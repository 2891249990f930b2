#!/bin/bash
# When the window cannot start the courseware: with a display that does not answer, the one
# line on standard error names the display that was tried; with no data files, the window keeps
# the console on the screen, its last line (in bright white, below the grey diagnostics) saying
# that a key closes it, and a key then ends the program with exit code 255.
# Usage: window_failure.sh ZELVORA_BINARY
set -u
bin=$1
py=/usr/bin/python3
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "window_failure: $tool is not installed (apt-get install xvfb xdotool)"; exit 1; }
done
work=$(mktemp -d)
xvfb_pid= zv_pid=
cleanup() {
    [ -n "$zv_pid" ] && kill "$zv_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "window_failure: $*"; exit 1; }

# A display number no server holds.
n=173
while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
DISPLAY=:$n WAYLAND_DISPLAY= SDL_VIDEODRIVER= "$bin" >"$work/out" 2>"$work/err"
code=$?
[ "$code" = 255 ] || fail "exit code $code without a display"
[ "$(wc -l <"$work/err")" = 1 ] || fail "not one line: $(cat "$work/err")"
grep -q "DISPLAY=:$n" "$work/err" || fail "the message does not name DISPLAY=:$n: $(cat "$work/err")"

exec 9>"$work/display"
Xvfb -displayfd 9 -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

mkdir "$work/empty"
cd "$work/empty"
"$bin" --data "$work/empty" >"$work/out" 2>"$work/err" &
zv_pid=$!
win=
for _ in $(seq 100); do
    win=$(xdotool search --name '^zelvora' 2>/dev/null | head -n1)
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || fail "no window appeared"
sleep 1.5
kill -0 "$zv_pid" 2>/dev/null || fail "the window did not wait after the failure"
eval "$(xdotool getwindowgeometry --shell "$win")"
"$py" -c "from PIL import ImageGrab; ImageGrab.grab(bbox=($X, $Y, $X + $WIDTH, $Y + $HEIGHT), xdisplay='$DISPLAY').save('$work/shot.png')"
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
code=
for _ in $(seq 30); do
    if ! kill -0 "$zv_pid" 2>/dev/null; then
        wait "$zv_pid"; code=$?; zv_pid=
        break
    fi
    sleep 0.1
done
[ "$code" = 255 ] || fail "exit code ${code:-none (still running)} after a key, not 255"
echo "window_failure: ok"
