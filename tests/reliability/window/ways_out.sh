#!/bin/bash
# Every way out of the real window under Xvfb ends the program with exit code 0: the window
# closed (as a window manager's close button asks), SIGINT, SIGTERM and SIGHUP, each at the
# console prompt (before Enter), during the first splash and in the frame loop. The palette fade
# and the order of the releases are checked headless (test_reliability); here the window's own
# event path and signal handling are. After a failed start, the window that waits for a key ends
# on SIGTERM and SIGINT too, with exit code 255. Last, recordings (--record): closed with `quit`
# on SIGHUP, refused at the start with the reason, onto a disk that fills up, where the file
# left must still replay, and left by each way out in the exit dialog, while F10 writes snapshots
# and in the number entry, closed with `quit` and replaying.
# Each case runs alone with a server of its own, so that ctest runs them side by side (one test
# per case, tests/reliability/tests.cmake); without CASE every case runs, one after another.
# Usage: ways_out.sh ZELVORA_BINARY DATA_DIR WM_CLOSE_BINARY [CASE]
#   CASE: HOW-at-WHEN (HOW close, INT, TERM or HUP; WHEN prompt, splash or loop), failed-start,
#         record-hup, record-refused, record-full-disk, record-in-SCREEN (SCREEN dialog,
#         snapshot or entry: closed, then SIGINT, then SIGTERM, each in a recorded run there)
set -u
bin=$1 data=$2 wm_close=$3 only=${4:-}
all_cases=""
for when in prompt splash loop; do
    for how in close INT TERM HUP; do all_cases="$all_cases $how-at-$when"; done
done
all_cases="$all_cases failed-start record-hup record-refused record-full-disk"
for screen in dialog snapshot entry; do all_cases="$all_cases record-in-$screen"; done
if [ -n "$only" ]; then
    case " $all_cases " in
        *" $only "*) ;;
        *) echo "ways_out: no case '$only' (cases:$all_cases)"; exit 2 ;;
    esac
fi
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
        HUP) kill -HUP "$zv_pid" ;;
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

# A failed start (no data files): the window keeps the console and waits for a key, but a
# supervisor's SIGTERM or a Ctrl+C ends it at once, as closing the window does.
failed_start() {
mkdir -p "$work/nodata"
for sig in TERM INT; do
    "$bin" --data "$work/nodata" >"$work/out" 2>"$work/err" &
    zv_pid=$!
    if ! wait_window; then
        echo "ways_out: $sig after a failed start: no window appeared"; cat "$work/out" "$work/err"; failures=$((failures + 1)); continue
    fi
    sleep 1.5
    kill -"$sig" "$zv_pid"
    wait_exit 30
    if [ "${code:-none}" = 255 ]; then
        echo "ways_out: $sig after a failed start: exit code 255"
    else
        echo "ways_out: $sig after a failed start: exit code ${code:-none (still waiting after 3 s)}"
        failures=$((failures + 1))
        [ -n "$zv_pid" ] && { kill -9 "$zv_pid"; wait "$zv_pid" 2>/dev/null; zv_pid=; }
    fi
done
}

# Replays a recording headless; true when it is a whole script the runner plays to its end.
replays() {
    "$bin" --headless --script "$1" --data "$data" >"$work/replay.out" 2>"$work/replay.err"
}

# A recording ended by SIGHUP (the terminal closed) is closed with its `quit` line and replays.
record_hup() {
"$bin" --data "$data" --record "$work/hup.txt" >"$work/out" 2>"$work/err" &
zv_pid=$!
if wait_window; then
    sleep 0.5
    pointer_to_centre
    xdotool key Return
    sleep 1
    for i in $(seq 20); do xdotool mousemove $((X + 10 + i * 5)) $((Y + 20 + i * 3)); done
    sleep 0.3
    kill -HUP "$zv_pid"
fi
wait_exit 100
if [ "${code:-none}" = 0 ] && [ "$(tail -n 1 "$work/hup.txt")" = quit ] && replays "$work/hup.txt"; then
    echo "ways_out: a recording ended by SIGHUP: closed with quit, replays"
else
    echo "ways_out: a recording ended by SIGHUP: exit code ${code:-none}, last line '$(tail -n 1 "$work/hup.txt" 2>/dev/null)'"
    cat "$work/err" "$work/replay.err" 2>/dev/null | head -n 5
    failures=$((failures + 1))
fi
}

# A recording that cannot be made is refused at the start, with the reason, in one line that
# writes the name's control bytes as \xHH.
esc=$(printf '\033')
mkdir -p "$work/recdir"
check_refusal() {
    local file=$1 says=$2
    "$bin" --data "$data" --record "$file" >"$work/out" 2>"$work/err" &
    zv_pid=$!
    wait_exit 100
    if [ "${code:-none}" = 255 ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -qF -- "$says" "$work/err"; then
        echo "ways_out: --record refused: $says"
    else
        echo "ways_out: --record refusal: exit code ${code:-none}, wanted '$says':"; cat "$work/err"
        failures=$((failures + 1))
        [ -n "$zv_pid" ] && { kill -9 "$zv_pid"; wait "$zv_pid" 2>/dev/null; zv_pid=; }
    fi
}
record_refused() {
check_refusal "$work/no folder/s.txt" "cannot write the recording '$work/no folder/s.txt': the folder '$work/no folder' does not exist"
check_refusal "$work/recdir" "cannot write the recording '$work/recdir': it is a folder"
check_refusal "/dev/full" "cannot write the recording '/dev/full': No space left on device"
check_refusal "$work/a${esc}[2Jb/s.txt" "the folder '$work/a\x1b[2Jb' does not exist"
}
# A recording onto a disk that fills up: every write and the close are checked, the failure is
# named on standard error and the exit code says the session was not kept (1).
record_full_disk() {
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
    # What is left is a recording cut back to a whole line: it replays to its end.
    cp "$work/full/session.txt" "$work/left.txt"
    umount -l "$work/full"
    if ! replays "$work/left.txt"; then
        echo "ways_out: recording onto a full disk: what is left does not replay:"
        cat "$work/replay.err"; tail -c 100 "$work/left.txt"; echo
        failures=$((failures + 1))
    elif [ "$code" = 1 ] && grep -q 'session.txt' "$work/err" && grep -q 'No space left on device' "$work/err"; then
        echo "ways_out: recording onto a full disk: named, exit code 1, what is left replays"
    else
        echo "ways_out: recording onto a full disk: exit code ${code:-none}"; cat "$work/err"
        failures=$((failures + 1))
    fi
else
    echo "ways_out: recording onto a full disk: skipped (needs root to mount a small tmpfs)"
fi
}

# A recorded run left in the middle of a screen: the exit dialog open, F10 held (a snapshot
# written in every frame), the simulation's number entry open with a digit typed. Each way out
# ends it with exit code 0 and a recording closed with its `quit` line that replays to its end.
record_in() {
    local screen=$1 how
    for how in close INT TERM; do
        rm -f "$work/in.txt" snap.pcx
        "$bin" --data "$data" --no-intro --record "$work/in.txt" >"$work/out" 2>"$work/err" &
        zv_pid=$!
        if ! wait_window; then
            echo "ways_out: $how in the $screen: no window appeared"; failures=$((failures + 1)); continue
        fi
        window_geometry
        # A point of the 640x400 picture, in the 1280x960 window.
        pt() { echo $((X + $1 * 2 + 1)) $((Y + ($2 * 12 + 6) / 5)); }
        xdotool mousemove $(pt 320 300)
        sleep 2.5 # the menu faded in
        case "$screen" in
            dialog) xdotool mousemove $(pt 600 385) click 1; sleep 1.5 ;;
            snapshot) xdotool keydown F10; sleep 1 ;;
            entry)
                xdotool mousemove $(pt 62 188) click 1; sleep 3
                xdotool mousemove $(pt 290 382) click 1; sleep 1
                xdotool key 3; sleep 0.3 ;;
        esac
        case "$how" in
            close) "$wm_close" "$win" ;;
            *) kill -"$how" "$zv_pid" ;;
        esac
        wait_exit 100
        xdotool keyup F10 2>/dev/null
        if [ -z "$code" ]; then
            echo "ways_out: $how in the $screen: the program did not end"; failures=$((failures + 1))
            kill -9 "$zv_pid"; wait "$zv_pid" 2>/dev/null; zv_pid=
        elif [ "$code" = 0 ] && [ "$(tail -n 1 "$work/in.txt")" = quit ] &&
            "$bin" --headless --no-intro --script "$work/in.txt" --data "$data" >"$work/replay.out" 2>"$work/replay.err"; then
            echo "ways_out: $how in the $screen: exit code 0, the recording closed with quit, replays"
        else
            echo "ways_out: $how in the $screen: exit code $code, last line '$(tail -n 1 "$work/in.txt")'"
            cat "$work/err" "$work/replay.err" 2>/dev/null | head -n 5
            failures=$((failures + 1))
        fi
    done
}

for c in ${only:-$all_cases}; do
    case "$c" in
        *-at-*) run "${c%%-at-*}" "${c#*-at-}" ;;
        failed-start) failed_start ;;
        record-hup) record_hup ;;
        record-refused) record_refused ;;
        record-full-disk) record_full_disk ;;
        record-in-*) record_in "${c#record-in-}" ;;
    esac
done

[ "$failures" = 0 ] && echo "ways_out: ok"
exit $((failures != 0))
