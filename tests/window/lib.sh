# Shared by the scripts that drive the real window under Xvfb (sourced, not run): the tools
# check, a private X server on a free display, clean-up on exit, waiting for the window and for
# the program to end, and a screen shot of the window.
#
# The script sets `name` (its prefix on every message) before sourcing, and then uses:
#   $work                 a private directory, removed on exit with Xvfb and the program
#                         ($zv_pid, sent $zv_kill, TERM unless the script says otherwise)
#   xvfb_start [SCREEN]   Xvfb at SCREEN (1600x1200x24) on a free display, DISPLAY exported
#   wait_window           waits up to 10 s for the program's ($zv_pid) window; sets $win
#   window_geometry       sets X, Y, WIDTH, HEIGHT of $win
#   pointer_to_centre     the pointer over the window's centre (without a window manager the
#                         keyboard follows the pointer)
#   wait_exit TENTHS      waits for the program to end; sets $code (empty if it still runs)
#   grab_window FILE.png  the window's pixels as the X server has them, through Pillow

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$name: $tool is not installed (apt-get install xvfb xdotool)"; exit 1; }
done

py=/usr/bin/python3
xvfb_pid= zv_pid= zv_kill=TERM

cleanup() {
    # A program stopped with SIGSTOP must be continued to act on the signal.
    [ -n "$zv_pid" ] && kill -CONT "$zv_pid" 2>/dev/null && kill -"$zv_kill" "$zv_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
work=$(mktemp -d)
trap cleanup EXIT

xvfb_start() {
    # Let the server pick a free display number and tell it through a file descriptor. Without
    # -noreset the server resets each time its last client leaves (an xdotool search, a program
    # that ended), and a program connecting during the reset is refused: "no display available".
    exec 9>"$work/display"
    Xvfb -displayfd 9 -screen 0 "${1:-1600x1200x24}" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "$name: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    export DISPLAY=:$(head -n1 "$work/display")
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

wait_window() {
    win=
    for _ in $(seq 100); do
        win=$(xdotool search --name '^zelvora' 2>/dev/null | head -n1)
        [ -n "$win" ] && return 0
        kill -0 "$zv_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

window_geometry() { eval "$(xdotool getwindowgeometry --shell "$win")"; }

# A point X Y of the 640x400 picture in the window of the default size, 1280x960 (2 x 2.4 window
# pixels each), after window_geometry: the window pixel at its centre.
at() { echo $((X + $1 * 2 + 1)) $((Y + ($2 * 12 + 6) / 5)); }

pointer_to_centre() {
    window_geometry
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
}

wait_exit() {
    code=
    for _ in $(seq "$1"); do
        if ! kill -0 "$zv_pid" 2>/dev/null; then
            wait "$zv_pid"; code=$?; zv_pid=
            return 0
        fi
        sleep 0.1
    done
    return 1
}

grab_window() {
    "$py" -c "from PIL import ImageGrab; ImageGrab.grab(bbox=($X, $Y, $X + $WIDTH, $Y + $HEIGHT), xdisplay='$DISPLAY').save('$1')"
}
