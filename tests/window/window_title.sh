#!/bin/bash
# The window's title as every window manager reads it: _NET_WM_NAME (and _NET_WM_ICON_NAME) in
# UTF-8 with its em dash, and WM_NAME and WM_ICON_NAME, which X reads as Latin-1, holding only
# Latin-1 (a hyphen for the dash), so that a manager falling back to them shows no stray bytes;
# the chapter's name in the edition's language.
# Usage: window_title.sh ZELVORA_BINARY DATA_DIR
set -u
bin=$1 data=$2
name=window_title
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
fail() { echo "window_title: $*"; exit 1; }
command -v xprop >/dev/null || fail "xprop is not installed (apt-get install x11-utils)"

xvfb_start
cd "$work"
# The title of each edition: the Malay one, then the English one (--lang en).
check_title() {
    local lang=$1 chapter=$2
    "$bin" --data "$data" --lang "$lang" >"$work/out" 2>"$work/err" &
    zv_pid=$!
    wait_window || fail "--lang $lang: no window appeared: $(cat "$work/err")"
    sleep 0.5

    # xprop -notype PROP: 'PROP = "text"'; the property's type is checked apart.
    value() { xprop -id "$win" -notype "$1" | sed -n 's/^[A-Z_]* = "\(.*\)"$/\1/p'; }
    type_of() { xprop -id "$win" "$1" | sed -n 's/^[A-Z_]*(\([A-Z0-9_]*\)).*/\1/p'; }
    dash=$(printf '\342\200\224') # U+2014 in UTF-8
    for p in _NET_WM_NAME _NET_WM_ICON_NAME; do
        [ "$(type_of "$p")" = UTF8_STRING ] || fail "$p: $(xprop -id "$win" "$p")"
        [ "$(value "$p")" = "zelvora $dash $chapter" ] || fail "$p is '$(value "$p")'"
    done
    [ "$(type_of WM_NAME)" = STRING ] || fail "WM_NAME: $(xprop -id "$win" WM_NAME)"
    # xprop shows a STRING's bytes past 0x7F as octal escapes or converted: only plain text passes.
    [ "$(value WM_NAME)" = "zelvora - $chapter" ] || fail "WM_NAME is '$(value WM_NAME)'"
    icon=$(value WM_ICON_NAME)
    [ -z "$icon" ] || [ "$icon" = "zelvora - $chapter" ] || fail "WM_ICON_NAME is '$icon'"
    kill "$zv_pid"
    wait "$zv_pid" 2>/dev/null
    zv_pid=
    # The next window must not be found before this one has gone.
    for _ in $(seq 50); do
        [ -z "$(xdotool search --name '^zelvora' 2>/dev/null)" ] && break
        sleep 0.1
    done
}
check_title ms Kezelvoraan
check_title en Gravitation
echo "window_title: ok"
