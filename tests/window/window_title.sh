#!/bin/bash
# The window's title as every window manager reads it: _NET_WM_NAME (and _NET_WM_ICON_NAME) in
# UTF-8 with its em dash, and WM_NAME and WM_ICON_NAME, which X reads as Latin-1, holding only
# Latin-1 (a hyphen for the dash), so that a manager falling back to them shows no stray bytes.
# Usage: window_title.sh ZELVORA_BINARY DATA_DIR
set -u
bin=$1 data=$2
name=window_title
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
fail() { echo "window_title: $*"; exit 1; }
command -v xprop >/dev/null || fail "xprop is not installed (apt-get install x11-utils)"

xvfb_start
cd "$work"
"$bin" --data "$data" >"$work/out" 2>"$work/err" &
zv_pid=$!
wait_window || fail "no window appeared: $(cat "$work/err")"
sleep 0.5

# xprop -notype PROP: 'PROP = "text"'; the property's type is checked apart.
value() { xprop -id "$win" -notype "$1" | sed -n 's/^[A-Z_]* = "\(.*\)"$/\1/p'; }
type_of() { xprop -id "$win" "$1" | sed -n 's/^[A-Z_]*(\([A-Z0-9_]*\)).*/\1/p'; }
dash=$(printf '\342\200\224') # U+2014 in UTF-8
for p in _NET_WM_NAME _NET_WM_ICON_NAME; do
    [ "$(type_of "$p")" = UTF8_STRING ] || fail "$p: $(xprop -id "$win" "$p")"
    [ "$(value "$p")" = "zelvora $dash Kezelvoraan" ] || fail "$p is '$(value "$p")'"
done
[ "$(type_of WM_NAME)" = STRING ] || fail "WM_NAME: $(xprop -id "$win" WM_NAME)"
# xprop shows a STRING's bytes past 0x7F as octal escapes or converted: only plain text passes.
[ "$(value WM_NAME)" = "zelvora - Kezelvoraan" ] || fail "WM_NAME is '$(value WM_NAME)'"
icon=$(value WM_ICON_NAME)
[ -z "$icon" ] || [ "$icon" = "zelvora - Kezelvoraan" ] || fail "WM_ICON_NAME is '$icon'"
echo "window_title: ok"
