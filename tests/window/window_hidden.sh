#!/bin/bash
# A hidden window (unmapped, as a minimised one is) is not drawn into: the courseware's frames go
# on, as time is counted in frames, but nothing is sent to a window nobody sees. Shown again, the
# window must show the whole menu at once, not only the tiles that changed since, and the program
# must have gone on through the hidden time.
#
# The CPU this saves is reported, not asserted (a shared machine's speed is no test): the ratio of
# the program's CPU time while hidden to its time while shown in the menu, in alternating
# intervals of the same length.
# Usage: window_hidden.sh ZELVORA_BINARY DATA_DIR
set -u
bin=$1 data=$2
name=window_hidden
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
fail() { echo "window_hidden: $*"; tail -n 5 "$work/err" 2>/dev/null; exit 1; }
xvfb_start

cd "$work"
"$bin" --data "$data" --no-intro >"$work/out" 2>"$work/err" &
zv_pid=$!
wait_window || fail "no window appeared"
pointer_to_centre
sleep 3 # the menu faded in

# The program's CPU time so far, in nanoseconds (the scheduler's own count, all threads).
cpu_ns() {
    local sum=0 t
    for t in /proc/"$zv_pid"/task/*/schedstat; do
        read -r ns _ <"$t" && sum=$((sum + ns))
    done
    echo "$sum"
}
shown=0 hidden=0
for _ in 1 2 3; do
    a=$(cpu_ns); sleep 3; b=$(cpu_ns)
    shown=$((shown + b - a))
    xdotool windowunmap --sync "$win"
    sleep 0.2
    a=$(cpu_ns); sleep 3; b=$(cpu_ns)
    hidden=$((hidden + b - a))
    xdotool windowmap --sync "$win"
    sleep 0.2
done
kill -0 "$zv_pid" 2>/dev/null || fail "the program ended"
ratio=$("$py" -c "import sys; print(f'{int(sys.argv[2]) / max(1, int(sys.argv[1])):.2f}')" "$shown" "$hidden")
echo "window_hidden: CPU while hidden / while shown: $ratio ($((hidden / 1000000)) ms / $((shown / 1000000)) ms; reported, not asserted)"

# Hidden a while, then shown: the whole menu comes back (a window that got only the tiles
# changed meanwhile would be mostly black), and stays whole.
window_geometry
grab_window "$work/before.png"
xdotool windowunmap --sync "$win"
sleep 1
xdotool windowmap --sync "$win"
sleep 0.5
grab_window "$work/after.png"
"$py" - "$work/before.png" "$work/after.png" <<'PYEOF' || fail "the menu did not come back whole"
import sys
from PIL import Image, ImageChops
a, b = (Image.open(f).convert("RGB") for f in sys.argv[1:3])
n = a.size[0] * a.size[1]
black = lambda im: sum(1 for p in im.getdata() if p == (0, 0, 0)) / n
diff = sum(1 for p in ImageChops.difference(a, b).getdata() if p != (0, 0, 0)) / n
print(f"window_hidden: black {black(a):.4f} before, {black(b):.4f} after, differing {diff:.4f}")
sys.exit(0 if black(b) <= black(a) + 0.05 and diff < 0.3 else 1)
PYEOF
echo "window_hidden: ok"
