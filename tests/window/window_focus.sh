#!/bin/bash
# Nothing stays held down when the window loses the mouse or the keyboard in the middle of a
# press, in a real X server without a window manager (Xvfb):
#   - the left button pressed on an empty spot of the menu, the window hidden (as minimising it
#     does: the X server ends the pointer's grab, so the release goes to another window) and
#     the button released meanwhile: shown again, the pointer moved over "Interaktif" must not
#     open the simulation (a button left down is a click wherever the pointer goes);
#   - the first click after that must open it (SDL, which never saw the release, would take the
#     press for one it already has and drop it);
#   - F10 held, the keyboard given to another window and F10 released there: back in the
#     window, no snapshot may be written any more (F10 held writes snap.pcx in every frame);
# and the recording of the session replays headless.
# Usage: window_focus.sh ZELVORA_BINARY DATA_DIR
set -u
bin=$1 data=$2
name=window_focus
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
fail() { echo "window_focus: $*"; tail -n 5 "$work/err" 2>/dev/null; exit 1; }
command -v xmessage >/dev/null || { echo "window_focus: xmessage is not installed (apt-get install x11-utils)"; exit 1; }

xvfb_start

cd "$work"
"$bin" --data "$data" --record "$work/session.txt" >"$work/out" 2>"$work/err" &
zv_pid=$!
wait_window || fail "no window appeared"
window_geometry
xdotool mousemove $(at 320 300)
sleep 1
xdotool key Return
# The splashes, then the menu: F10 tapped until the frame loop writes a snapshot.
sleep 12
for _ in $(seq 60); do
    kill -0 "$zv_pid" 2>/dev/null || fail "the program ended after Enter"
    xdotool key F10
    sleep 1
    [ -s snap.pcx ] && break
done
[ -s snap.pcx ] || fail "no snapshot in the menu"
sleep 2

# The share of the picture that is black (palette index 0's colour, or any colour at 0,0,0):
# the menu's background has almost none, the simulation's field almost all.
black() {
    "$py" - "$1" <<'EOF'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
print(f"{sum(1 for p in im.getdata() if p == (0, 0, 0)) / (640 * 400):.3f}")
EOF
}
shoot() {
    rm -f snap.pcx
    xdotool key F10
    for _ in $(seq 50); do [ -s snap.pcx ] && break; sleep 0.1; done
    [ -s snap.pcx ] || fail "$1: F10 wrote no snapshot"
    cp snap.pcx "$1.pcx"
    sleep 0.3
}
shoot menu
menu_black=$(black menu.pcx)

# The button held on an empty spot of the menu, the window hidden, the button let go.
xdotool mousemove $(at 400 100)
sleep 0.3
xdotool mousedown 1
sleep 0.3
xdotool windowunmap --sync "$win"
sleep 0.3
xdotool mouseup 1
sleep 0.3
xdotool windowmap --sync "$win"
xdotool windowfocus --sync "$win"
sleep 0.3
xdotool mousemove $(at 62 188)
sleep 3
shoot back
back_black=$(black back.pcx)
echo "window_focus: black share: menu $menu_black, after the hidden release over Interaktif $back_black"
"$py" -c "import sys; sys.exit(0 if float(sys.argv[2]) < float(sys.argv[1]) + 0.2 else 1)" \
    "$menu_black" "$back_black" ||
    fail "the button released while the window was hidden stayed down: the simulation opened without a click"

# The first click after coming back counts.
xdotool click 1
sleep 3
xdotool mousemove $(at 630 60)
sleep 0.5
shoot clicked
clicked_black=$(black clicked.pcx)
echo "window_focus: black share after a click on Interaktif: $clicked_black"
"$py" -c "import sys; sys.exit(0 if float(sys.argv[2]) > float(sys.argv[1]) + 0.3 else 1)" \
    "$menu_black" "$clicked_black" ||
    fail "the first click after the window came back was lost: the simulation did not open"

# F10 held, the keyboard given to another window, F10 released there, the keyboard back.
xmessage -geometry +0+0 other >/dev/null 2>&1 &
other_pid=$!
other=
for _ in $(seq 50); do
    other=$(xdotool search --name "^xmessage$" 2>/dev/null | head -n1)
    [ -n "$other" ] && break
    sleep 0.1
done
[ -n "$other" ] || fail "no other window to give the keyboard to"
xdotool keydown F10
sleep 0.5
xdotool windowfocus --sync "$other"
sleep 0.3
xdotool keyup F10
sleep 0.3
xdotool windowfocus --sync "$win"
sleep 0.5
rm -f snap.pcx
sleep 1.5
kill "$other_pid" 2>/dev/null
[ -e snap.pcx ] && fail "F10, released while another window had the keyboard, stayed down: snapshots are still written"

xdotool key Escape
wait_exit 100
[ -n "$code" ] || fail "the program did not end after Esc"
[ "$code" = 0 ] || fail "exit code $code"

# The recording of all this replays headless to its end.
mkdir "$work/replay"
(cd "$work/replay" && exec "$bin" --headless --script "$work/session.txt" --data "$data") \
    >"$work/replay/out" 2>"$work/replay/err" || fail "the replay failed: $(tail -n 3 "$work/replay/err")"
echo "window_focus: ok"
