#!/bin/bash
# Every way out of the real window under Xvfb ends the program with exit code 0: the window
# closed (as a window manager's close button asks), SIGINT and SIGTERM, each at the console
# prompt (before Enter), during the first splash and in the frame loop. The palette fade and the
# order of the releases are checked headless (test_reliability); here the window's own event
# path and signal handling are. Last, a recording (--record) onto a disk that fills up.
# Usage: ways_out.sh ZELVORA_BINARY DATA_DIR WM_CLOSE_BINARY
set -u
bin=$1 data=$2 wm_close=$3
name=ways_out
source "$(dirname "${BASH_SOURCE[0]}")/../../window/lib.sh"
# The program under test may be the one that no longer answers signals: killed outright.
zv_kill=KILL
xvfb_start
cd "$work"

failures=0
# One run: how (close, INT, TERM) and when (prompt, splash, loop).
run() {
    local how=$1 when=$2
    "$bin" --data "$data" >"$work/out" 2>"$work/err" &
    zv_pid=$!
    local win
    if ! wait_window; then
        echo "ways_out: $how at the $when: no window appeared"; cat "$work/err"; failures=$((failures + 1)); return
    fi
    sleep 0.5
    if [ "$when" != prompt ]; then
        pointer_to_centre
        xdotool key Return
        # The logo fades in from about 1.4 s after Enter; the loop starts after 12.5 s.
        if [ "$when" = splash ]; then sleep 3; else sleep 15; fi
    fi
    case "$how" in
        close) "$wm_close" "$win" ;;
        INT) kill -INT "$zv_pid" ;;
        TERM) kill -TERM "$zv_pid" ;;
    esac
    local code
    wait_exit 100
    if [ -z "$code" ]; then
        echo "ways_out: $how at the $when: the program did not end"; failures=$((failures + 1))
        kill -9 "$zv_pid"; wait "$zv_pid" 2>/dev/null; zv_pid=
    elif [ "$code" != 0 ]; then
        echo "ways_out: $how at the $when: exit code $code"; cat "$work/err"; failures=$((failures + 1))
    else
        echo "ways_out: $how at the $when: exit code 0"
    fi
}

for when in ${ZV_WAYS_OUT_WHEN:-prompt splash loop}; do
    for how in close INT TERM; do
        run "$how" "$when"
    done
done
# A recording onto a disk that fills up: every write and the close are checked, the failure is
# named on standard error and the exit code says the session was not kept (1).
if [ "$(id -u)" = 0 ] && mkdir "$work/full" && mount -t tmpfs -o size=16k tmpfs "$work/full" 2>/dev/null; then
    # One block of 4 KiB left: the start of the recording fits, the rest of the session not.
    dd if=/dev/zero of="$work/full/filler" bs=1k count=12 2>/dev/null
    "$bin" --data "$data" --record "$work/full/session.txt" >"$work/out" 2>"$work/err" &
    zv_pid=$!
    wait_window
    sleep 0.5
    if [ -n "$win" ]; then
        pointer_to_centre
        xdotool key Return
        sleep 1
        # Enough pointer motion and keys to make more than 4 KiB of script.
        for i in $(seq 200); do
            xdotool mousemove $((X + 10 + i * 3)) $((Y + 10 + i * 2)) key F
        done
        sleep 0.5
        "$wm_close" "$win"
    fi
    wait_exit 100
    umount -l "$work/full"
    if [ "$code" = 1 ] && grep -q 'session.txt' "$work/err" && grep -q 'No space left on device' "$work/err"; then
        echo "ways_out: recording onto a full disk: named, exit code 1"
    else
        echo "ways_out: recording onto a full disk: exit code ${code:-none}"; cat "$work/err"
        failures=$((failures + 1))
    fi
else
    echo "ways_out: recording onto a full disk: skipped (needs root to mount a small tmpfs)"
fi

[ "$failures" = 0 ] && echo "ways_out: ok"
exit $((failures != 0))
