#!/bin/bash
# Hiding and showing the window (unmapped and mapped again: the X server keeps nothing of it, and
# the window gets an expose) brings its picture back: at the Enter prompt, where nothing but an
# event wakes the program, the console must come back exactly as it was; in the menu, where the
# frames change only in small places, the whole menu must come back, not only what changed.
# Usage: window_expose.sh ZELVORA_BINARY DATA_DIR
set -u
bin=$1 data=$2
name=window_expose
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
xvfb_start

cd "$work"
"$bin" --data "$data" >"$work/out" 2>"$work/err" &
zv_pid=$!
if ! wait_window; then
    echo "window_expose: no window appeared"; cat "$work/out" "$work/err"; exit 1
fi
for _ in $(seq 100); do grep -q "tekan ENTER" "$work/out" && break; sleep 0.1; done
sleep 1
window_geometry

hide_and_show() {
    xdotool windowunmap --sync "$win"
    sleep 0.3
    xdotool windowmap --sync "$win"
    sleep 0.7
}

# Black pixels in a grab, and how many pixels differ between two grabs (each as a share).
compare() {
    "$py" - "$@" <<'EOF'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(f).convert("RGB") for f in sys.argv[1:3])
n = a.size[0] * a.size[1]
black = lambda im: sum(1 for p in im.getdata() if p == (0, 0, 0)) / n
diff = sum(1 for p in ImageChops.difference(a, b).getdata() if p != (0, 0, 0)) / n
print(f"{black(a):.4f} {black(b):.4f} {diff:.4f}")
EOF
}

grab_window "$work/prompt.png"
hide_and_show
grab_window "$work/prompt-again.png"
read -r black0 black1 diff <<<"$(compare "$work/prompt.png" "$work/prompt-again.png")"
echo "window_expose: at the prompt, black $black0 before and $black1 after, differing $diff"
if [ "$diff" != "0.0000" ] || [ "$black0" = "1.0000" ]; then
    echo "window_expose: the console did not come back as it was"; exit 1
fi

# Unmapping took the keyboard from the window: give it back.
xdotool windowfocus --sync "$win"
pointer_to_centre
xdotool key Return
sleep 16 # the splashes, then the menu fades in
grab_window "$work/menu.png"
hide_and_show
grab_window "$work/menu-again.png"
read -r black0 black1 diff <<<"$(compare "$work/menu.png" "$work/menu-again.png")"
echo "window_expose: in the menu, black $black0 before and $black1 after, differing $diff"
# The sphere turns, the text is typed and the stars drift meanwhile: a few tenths of the picture
# change; a window that got back only the changed tiles would be mostly black.
if "$py" -c "import sys; b0, b1, d = map(float, sys.argv[1:]); sys.exit(0 if b1 <= b0 + 0.05 and d < 0.3 else 1)" \
    "$black0" "$black1" "$diff"; then
    echo "window_expose: passed"
else
    echo "window_expose: the menu did not come back whole"; exit 1
fi
