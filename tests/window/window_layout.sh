#!/bin/bash
# The program reads the keyboard's scan codes, which name a key's place, not its letter: under a
# French (AZERTY) layout, where the digits of the main row need Shift, and under a German one,
# the gravity typed into the simulation's number entry must come out as under a US layout.
# In Xvfb (no window manager) with the layout set by setxkbmap, xdotool types "2" and "5" as a
# learner on that layout does (Shift and the key when the layout asks for it); the entry's box
# must then show the same picture as under the US layout, other than the empty box, and the
# recording must hold the PC's make codes of the main row's 2 and 5 (3 and 6).
# Usage: window_layout.sh ZELVORA_BINARY DATA_DIR
set -u
bin=$1 data=$2
name=window_layout
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
fail() { echo "window_layout: $*"; tail -n 5 "$work/err" 2>/dev/null; exit 1; }
command -v setxkbmap >/dev/null || { echo "window_layout: setxkbmap is not installed (apt-get install x11-xkb-utils)"; exit 1; }

xvfb_start
cd "$work"

# One run under the layout $1: the simulation, its number entry, "25" typed; the snapshots of
# the empty entry and of the typed one are kept as $1-empty.pcx and $1-typed.pcx.
run() {
    local layout=$1
    setxkbmap -layout "$layout" || fail "setxkbmap -layout $layout failed"
    rm -f snap.pcx
    "$bin" --data "$data" --no-intro --record "$work/$layout.txt" >"$work/out" 2>"$work/err" &
    zv_pid=$!
    wait_window || fail "$layout: no window appeared"
    window_geometry
    xdotool mousemove $(at 320 300)
    sleep 3
    xdotool mousemove $(at 62 188) click 1
    sleep 3
    xdotool mousemove $(at 290 382) click 1
    sleep 1
    xdotool mousemove $(at 630 60)
    sleep 0.5
    shot "$layout-empty"
    xdotool key 2
    sleep 0.5
    xdotool key 5
    sleep 0.5
    shot "$layout-typed"
    xdotool key Escape
    wait_exit 100
    [ "${code:-none}" = 0 ] || fail "$layout: exit code ${code:-none} after Esc"
}
shot() {
    rm -f snap.pcx
    xdotool key F10
    for _ in $(seq 50); do [ -s snap.pcx ] && break; sleep 0.1; done
    [ -s snap.pcx ] || fail "$1: F10 wrote no snapshot"
    cp snap.pcx "$1.pcx"
    sleep 0.3
}

run us
run fr
run de

"$py" - <<'PYEOF' || fail "the typed digits differ between the layouts"
import sys
from PIL import Image
# The number entry's box; the typed text starts at (71, 172).
box = (70, 171, 109, 179)
def crop(name):
    return list(Image.open(name + ".pcx").crop(box).getdata())
ok = True
us, empty = crop("us-typed"), crop("us-empty")
if us == empty:
    print("FAIL us: the typed digits do not show in the box"); ok = False
for layout in ("fr", "de"):
    same = crop(layout + "-typed") == us
    print(("ok   " if same else "FAIL ") + layout + ": the box shows what it shows under us")
    ok &= same
for layout in ("us", "fr", "de"):
    keys = [int(l.split()[1], 0) for l in open(layout + ".txt") if l.startswith("key ")]
    makes = [k for k in keys if k < 0x80 and k not in (0x2A, 0x36, 0x1D, 0x38)]
    # The last make codes: 2, 5, F10 (the snapshot), Esc; Shift, Ctrl and Alt left out.
    good = makes[-4:] == [0x03, 0x06, 0x44, 0x01]
    print(("ok   " if good else "FAIL ") + f"{layout}: the last make codes {makes[-4:]}")
    ok &= good
    if layout == "fr":
        # AZERTY's digits are the shifted level: Shift went down before the 2.
        i = len(keys) - 1 - keys[::-1].index(0x03)
        shifted = any(k in (0x2A, 0x36) for k in keys[max(0, i - 3):i])
        print(("ok   " if shifted else "FAIL ") + "fr: Shift held for the digit")
        ok &= shifted
sys.exit(0 if ok else 1)
PYEOF
echo "window_layout: ok"
