#!/bin/bash
# Runs the windowed build under Xvfb: waits for the window, presses Enter, lets a few seconds of
# frames pass, holds F10 until the frame loop (which starts after the two splash sequences) has
# written a snapshot, then holds Esc until the program ends, and expects exit code 0. The session
# is recorded with --record; replaying the recording headless must end the same way and write a
# snapshot identical byte for byte to the window's.
# Usage: window_smoke.sh ZELVORA_BINARY DATA_DIR [SCREENSHOT_DIR]
set -u
bin=$1 data=$2 shots=${3:-${ZV_WINDOW_SHOTS:-}}
name=window_smoke
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
xvfb_start

shot() { [ -n "$shots" ] && command -v import >/dev/null && import -window root "$shots/$1.png"; }

cd "$work"
"$bin" --data "$data" --record "$work/session.txt" >"$work/out" 2>"$work/err" &
zv_pid=$!

if ! wait_window; then
    echo "window_smoke: no window appeared"; cat "$work/out" "$work/err"; exit 1
fi
sleep 1
shot console
# The title names the courseware; the icon is the project's 64x64 one (dist/icons), as the
# window manager reads it from _NET_WM_ICON (width, height, then ARGB pixels).
title=$(xdotool getwindowname "$win")
[ "$title" = "zelvora — Kezelvoraan" ] || { echo "window_smoke: the title is '$title'"; exit 1; }
if command -v xprop >/dev/null; then
    xprop -id "$win" -notype _NET_WM_ICON >"$work/icon.txt"
    /usr/bin/python3 - "$work/icon.txt" "$(dirname "$data")/dist/icons/hicolor/64x64/apps/zelvora.png" <<'EOF' ||
import re, sys
from PIL import Image
v = [int(x) for x in re.findall(r"\d+", open(sys.argv[1]).read().split("=", 1)[1])]
assert v[:2] == [64, 64], v[:2]
want = Image.open(sys.argv[2]).convert("RGBA")
assert want.size == (64, 64)
bad = 0
for i, argb in enumerate(v[2:2 + 64 * 64]):
    r, g, b, a = want.getpixel((i % 64, i // 64))
    got = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24)
    bad += a > 0 and got != (r, g, b, a)
assert bad == 0, f"{bad} icon pixels differ"
EOF
        { echo "window_smoke: the window's icon is not the project's"; exit 1; }
fi
# Without a window manager the keyboard follows the pointer: put it over the window.
pointer_to_centre
# A quick tap: Enter's press and release reach the program together (it is stopped meanwhile);
# the prompt must still see the press.
sleep 0.2
kill -STOP "$zv_pid"
xdotool key Return
sleep 0.2
kill -CONT "$zv_pid"
sleep 4
shot graphics
# F10 writes snap.pcx in every frame of the loop while it is the last key.
xdotool keydown F10
for _ in $(seq 400); do
    [ -s snap.pcx ] && break
    kill -0 "$zv_pid" 2>/dev/null || break
    sleep 0.1
done
sleep 0.3
xdotool keyup F10
[ -s snap.pcx ] || { echo "window_smoke: F10 wrote no snapshot"; cat "$work/out" "$work/err"; exit 1; }
sleep 0.5
xdotool keydown Escape
wait_exit 600
xdotool keyup Escape 2>/dev/null
if [ -z "$code" ]; then
    echo "window_smoke: the program did not end after Esc"; cat "$work/out" "$work/err"; exit 1
fi
if [ "$code" != 0 ]; then
    echo "window_smoke: exit code $code"; cat "$work/out" "$work/err"; exit 1
fi
grep -q 'tekan ENTER' "$work/out" || { echo "window_smoke: no Enter prompt on standard output"; cat "$work/out"; exit 1; }

# The recorded session, replayed without a window, presents the same frames.
mkdir "$work/replay"
(cd "$work/replay" && exec "$bin" --headless --script "$work/session.txt" --data "$data") \
    >"$work/replay/out" 2>"$work/replay/err"
code=$?
if [ "$code" != 0 ]; then
    echo "window_smoke: replay exit code $code"; cat "$work/replay/err"; exit 1
fi
cmp "$work/snap.pcx" "$work/replay/snap.pcx" || {
    echo "window_smoke: the replayed session's snapshot differs from the window's"; exit 1; }
cmp -s "$work/out" "$work/replay/out" || {
    echo "window_smoke: the replayed session's console differs from the window's"; exit 1; }
echo "window_smoke: ok"
