#!/bin/bash
# F10's PNG copies in a real window (Xvfb, no window manager), started with --no-intro, so that
# the menu comes without Enter:
#   - F10 held for a second and a half (about a hundred frames) writes one PNG, snap-0001.png;
#   - two taps write snap-0002.png and snap-0003.png;
#   - each press's line on standard error names snap.pcx and its PNG;
#   - each PNG is the frame of its press as shown: the session's recording, replayed headless
#     with a snapshot of the frame after each F10 press, writes the same three PNG files byte
#     for byte, and Pillow reads each as a 640x480 RGB picture equal to the model of
#     tests/snapshot/shown_model.py fed with that press's frame.
# (A press stays the last key for two frames, so the snap.pcx a tap leaves is its second frame;
# the PNG is of its first.)
# Usage: window_png.sh ZELVORA_BINARY DATA_DIR
set -u
bin=$1 data=$2
name=window_png
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
model="$(cd "$(dirname "${BASH_SOURCE[0]}")/../snapshot" && pwd)/shown_model.py"
fail() { echo "window_png: $*"; tail -n 20 "$work/err" 2>/dev/null; exit 1; }

xvfb_start

mkdir "$work/window"
cd "$work/window"
"$bin" --data "$data" --no-intro --record "$work/session.txt" >"$work/out" 2>"$work/err" &
zv_pid=$!
wait_window || fail "no window appeared"
pointer_to_centre
together() {
    kill -STOP "$zv_pid"
    "$@"
    sleep 0.1
    kill -CONT "$zv_pid"
}
pngs() { ls snap-*.png 2>/dev/null | wc -l; }

# The menu is there at once: F10 is taken within the first seconds, without any Enter.
sleep 2
xdotool keydown F10
for _ in $(seq 30); do [ -s snap.pcx ] && break; sleep 0.1; done
sleep 1.5
xdotool keyup F10
[ -s snap.pcx ] || fail "F10 held wrote no snapshot: is the program still at a prompt?"
grep -q 'tekan ENTER' "$work/out" && fail "the Enter prompt was printed with --no-intro"
sleep 0.5
[ "$(pngs)" = 1 ] && [ -s snap-0001.png ] || fail "F10 held wrote other PNG files than snap-0001.png: $(ls)"

for n in 2 3; do
    together xdotool key F10
    for _ in $(seq 50); do [ -s "snap-000$n.png" ] && break; sleep 0.1; done
    [ -s "snap-000$n.png" ] || fail "tap $n wrote no snap-000$n.png: $(ls)"
    sleep 0.5
done
[ "$(pngs)" = 3 ] || fail "$(pngs) PNG files after the taps: $(ls)"
for n in 1 2 3; do
    grep -q "snapshot written to $work/window/snap.pcx and $work/window/snap-000$n.png\$" "$work/err" ||
        fail "no line names snap.pcx and snap-000$n.png"
done

xdotool key Escape
wait_exit 100
[ -n "$code" ] || fail "the program did not end after Esc"
[ "$code" = 0 ] || fail "exit code $code"

# The replay, with the frame after each F10 press snapped: the recording waits after the press
# (the key byte 0x44; while F10 is held its repeats come as more of them, until the release
# 0xc4), and the first frame of that wait is the press's frame.
awk 'pending && /^wait [0-9]+$/ {
         n = $2; k++; print "wait 1"; print "snap press" k ".pcx"
         if (n > 1) print "wait " (n - 1)
         pending = 0; next
     }
     { print }
     /^key 0x44$/ && !down { pending = 1; down = 1 }
     /^key 0xc4$/ { down = 0 }' "$work/session.txt" >"$work/replay.txt"
[ "$(grep -c '^snap press' "$work/replay.txt")" = 3 ] || fail "the recording holds $(grep -c '^snap press' "$work/replay.txt") F10 presses, not 3"
mkdir "$work/replay"
(cd "$work/replay" && exec "$bin" --headless --no-intro --script "$work/replay.txt" --data "$data") \
    >"$work/replay.out" 2>"$work/replay.err" || fail "the replay failed: $(tail -n 3 "$work/replay.err")"
for n in 1 2 3; do
    cmp -s "$work/window/snap-000$n.png" "$work/replay/snap-000$n.png" ||
        fail "the replay's snap-000$n.png differs from the window's"
    "$py" "$model" "$work/replay/press$n.pcx" "$work/window/snap-000$n.png" 400 ||
        fail "snap-000$n.png is not the frame of press $n as shown"
done
echo "window_png: ok"
