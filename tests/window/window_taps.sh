#!/bin/bash
# Quick presses in a real window (Xvfb, no window manager): every press below reaches the program
# together with its release (the program is stopped while xdotool sends both), as clicks from
# xdotool, touch screens and remote desktops arrive. Each must still take effect:
#   - F10 writes a snapshot (three taps, three snapshots, each named on standard error);
#   - F switches the information overlay on: the next snapshot shows the frame rate and the
#     pointer position in the top left corner;
#   - a click on the menu's "Interaktif" opens the simulation, a click on its gravity button
#     opens the number entry, and a tapped digit appears in it (a second digit beside it);
# and the recording of the session, replayed headless, ends on the same snapshot.
# Usage: window_taps.sh ZELVORA_BINARY DATA_DIR
set -u
bin=$1 data=$2
name=window_taps
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
fail() { echo "window_taps: $*"; cat "$work/err" 2>/dev/null | tail -n 20; exit 1; }

xvfb_start

cd "$work"
"$bin" --data "$data" --record "$work/session.txt" >"$work/out" 2>"$work/err" &
zv_pid=$!
wait_window || fail "no window appeared"
window_geometry
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 960 ] || fail "window is ${WIDTH}x$HEIGHT, not 1280x960"
# Without a window manager the keyboard follows the pointer: keep it over the window.
xdotool mousemove $((X + 640)) $((Y + 480))
sleep 1

# Everything xdotool sends while the program is stopped arrives together.
together() {
    kill -STOP "$zv_pid"
    "$@"
    sleep 0.1
    kill -CONT "$zv_pid"
}

snaps=0
# One F10 tap; the program names the snapshot on standard error; it is kept as $1.
snap() {
    rm -f snap.pcx
    together xdotool key F10
    for _ in $(seq 50); do [ -s snap.pcx ] && break; sleep 0.1; done
    [ -s snap.pcx ] || fail "an F10 tap wrote no snapshot ($1)"
    snaps=$((snaps + 1))
    cp snap.pcx "$1.pcx"
    sleep 0.3
}

together xdotool key Return
# The two opening splashes (about 13 s at 70 frames per second), then the menu, where F10 works:
# tapped once a second until the first snapshot comes, on a machine slower than that too.
sleep 12
for _ in $(seq 60); do
    kill -0 "$zv_pid" 2>/dev/null || fail "the program ended after Enter"
    together xdotool key F10
    sleep 1
    [ -s snap.pcx ] && break
done
[ -s snap.pcx ] || fail "no snapshot in the menu"
sleep 2 # the menu's fade-in is over
snap menu
snap menu2
together xdotool key f
sleep 0.3
snap overlay
# Interaktif, clicked where it stands on the menu.
together sh -c "xdotool mousemove $(at 62 188) && xdotool click 1"
sleep 3
snap simulation
together sh -c "xdotool mousemove $(at 290 382) && xdotool click 1"
sleep 1
xdotool mousemove $(at 630 60)
sleep 0.5
snap entry
together xdotool key 2
sleep 0.5
snap digit
together xdotool key 5
sleep 0.5
snap digits
n=$(grep -c 'snapshot written' "$work/err")
[ "$n" -ge "$snaps" ] || fail "$snaps snapshots taken, $n named on standard error"

"$py" - <<'EOF' || fail "a tap did not take effect"
import sys
from PIL import Image
def load(n):
    im = Image.open(n + ".pcx")
    assert im.size == (640, 400), im.size
    return im.load()  # palette indices: a fade does not count as a change
def changed(a, b, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if a[x, y] != b[x, y])
menu, menu2, overlay = load("menu"), load("menu2"), load("overlay")
sim, entry, digit, digits = load("simulation"), load("entry"), load("digit"), load("digits")
ok = True
def check(what, cond, detail):
    global ok
    print(("ok   " if cond else "FAIL ") + what + ": " + detail)
    ok &= cond
# The overlay's frame rate and pointer position: "70" at (10, 30), "320 200" at (10, 50).
corner = (5, 28, 45, 62)
quiet, shown = changed(menu, menu2, corner), changed(menu2, overlay, corner)
check("F tap shows the overlay", shown > 60 and shown > 4 * quiet,
      f"{shown} pixels of the corner changed (between two plain frames: {quiet})")
full = (0, 0, 640, 400)
opened = changed(overlay, sim, full)
check("click opens the simulation", opened > 640 * 400 // 2, f"{opened} pixels changed")
# The number entry's box at (69, 170)-(109, 179); the typed text starts at (71, 172).
box = (70, 171, 109, 179)
opened_entry = changed(sim, entry, (20, 150, 161, 186))
check("click opens the number entry", opened_entry > 200, f"{opened_entry} pixels changed")
one, two = changed(entry, digit, box), changed(entry, digits, box)
check("a digit tap is typed", one > 5, f"{one} pixels of the box changed")
check("a second digit tap is typed beside it", two > one + 5 and changed(digit, digits, (80, 171, 109, 179)) > 5,
      f"{two} pixels of the box changed")
sys.exit(0 if ok else 1)
EOF

xdotool keydown Escape
wait_exit 100
xdotool keyup Escape 2>/dev/null
[ -n "$code" ] || fail "the program did not end after Esc"
[ "$code" = 0 ] || fail "exit code $code"

# The recording holds what the program saw: replayed headless it writes the same snapshots.
mkdir "$work/replay"
(cd "$work/replay" && exec "$bin" --headless --script "$work/session.txt" --data "$data") \
    >"$work/replay/out" 2>"$work/replay/err" || fail "the replay failed: $(tail -n 3 "$work/replay/err")"
cmp -s "$work/snap.pcx" "$work/replay/snap.pcx" || fail "the replayed session's last snapshot differs from the window's"
m=$(grep -c 'snapshot written' "$work/replay/err")
[ "$m" = "$(grep -c 'snapshot written' "$work/err")" ] || fail "the replay wrote $m snapshots, the window $(grep -c 'snapshot written' "$work/err")"
echo "window_taps: ok"
