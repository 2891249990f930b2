#!/bin/sh
# The Debian package as a new user meets it: build it (tools/package.sh) under the loosest umask
# (000) and check that its folders are still 0755, its files 0644 and the program 0755; install it
# with apt (which brings its dependencies), run the installed zelvora from a folder of its own
# (headless, with a script) and see that it found its data and wrote its snapshot there, then
# purge it and check that none of its files is left. The install needs root (it installs on this
# machine) and is skipped otherwise. Refuses to touch a zelvora package that was installed before
# it ran.
# Usage: tests/package/deb_test.sh
set -eu
cd "$(dirname "$0")/../.."
root="$(pwd)"

fail() {
  echo "deb_test: FAIL: $*" >&2
  exit 1
}

work="$(mktemp -d)"
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq zelvora >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "--- deb_test: building the package with umask 000"
deb="$(umask 000 && tools/package.sh | tail -n 1)"
[ -f "$deb" ] || fail "tools/package.sh made no package (last line: $deb)"
case "$(basename "$deb")" in
  zelvora_*_*.deb) ;;
  *) fail "package named $(basename "$deb"), not zelvora_VERSION_ARCH.deb" ;;
esac

# What the package installs, with the modes it gives: every folder 0755, the program 0755,
# every other file 0644, all owned by root, whatever the builder's umask was (a folder writable
# by everyone would let any local user replace data.vo for every learner).
dpkg-deb -c "$deb" >"$work/contents.txt"
[ -s "$work/contents.txt" ] || fail "dpkg-deb -c lists nothing"
bad="$(awk '
  { mode = $1; owner = $2; path = $NF }
  owner != "root/root" { print path " is owned by " owner; next }
  mode ~ /^d/ { if (mode != "drwxr-xr-x") print path " is " mode; next }
  path == "./usr/bin/zelvora" { if (mode != "-rwxr-xr-x") print path " is " mode; next }
  { if (mode != "-rw-r--r--") print path " is " mode }
' "$work/contents.txt")"
[ -z "$bad" ] || fail "modes in the package: $bad"
grep -q ' \./usr/share/zelvora/$' "$work/contents.txt" || fail "no ./usr/share/zelvora/ listed"

if [ "$(id -u)" != 0 ]; then
  echo "deb_test: the package's modes are right; the install is SKIPPED: it needs root"
  exit 0
fi
if dpkg-query -W -f='${Status}' zelvora 2>/dev/null | grep -q "installed"; then
  echo "deb_test: SKIPPED: a zelvora package is already installed; this test installs and purges"
  echo "          its own, so remove that one first (apt-get purge zelvora)"
  exit 0
fi

# What the package says of itself, before it is installed.
deps="$(dpkg-deb -f "$deb" Depends)"
echo "$deps" | grep -q "libsdl2-2.0-0" || fail "Depends does not name the SDL2 run-time: $deps"
[ "$(dpkg-deb -f "$deb" Package)" = zelvora ] || fail "package name"

echo "--- deb_test: apt-get install ./$(basename "$deb")"
cp "$deb" "$work/"
(cd "$work" && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$(basename "$deb")") \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install"; }
installed=1
dpkg -L zelvora >"$work/files.txt"

for f in /usr/bin/zelvora /usr/share/zelvora/data.vo /usr/share/zelvora/fonts.dat \
  /usr/share/zelvora/en/data.vo \
  /usr/share/zelvora/sphere.dat /usr/share/applications/zelvora.desktop \
  /usr/share/icons/hicolor/16x16/apps/zelvora.png /usr/share/icons/hicolor/48x48/apps/zelvora.png \
  /usr/share/icons/hicolor/256x256/apps/zelvora.png /usr/share/man/man6/zelvora.6.gz \
  /usr/share/doc/zelvora/copyright /usr/share/doc/zelvora/console_font_OFL.txt; do
  grep -qx "$f" "$work/files.txt" || fail "the package does not list $f"
  [ -f "$f" ] || fail "$f is not on the disk after the install"
done
[ "$(stat -c %a /usr/share/zelvora)" = 755 ] || fail "/usr/share/zelvora is not 0755 after the install"
[ "$(stat -c %a /usr/share/zelvora/data.vo)" = 644 ] || fail "data.vo is not 0644 after the install"
grep -q "^Categories=.*Education;.*Science;" /usr/share/applications/zelvora.desktop ||
  fail "the desktop entry's categories"
zcat /usr/share/man/man6/zelvora.6.gz | grep -q "^\.TH ZELVORA 6" || fail "manual page"
cmp -s /usr/share/zelvora/data.vo "$root/data/data.vo" || fail "installed data.vo differs"
cmp -s /usr/share/zelvora/en/data.vo "$root/data/en/data.vo" || fail "installed en/data.vo differs"
grep -q "^Exec=zelvora --lang en$" /usr/share/applications/zelvora.desktop ||
  fail "the desktop entry's English action"

echo "--- deb_test: running the installed zelvora from $work/class"
mkdir "$work/class"
cat >"$work/class/tour.txt" <<'END'
press enter
release enter
wait 1000
snap menu.pcx
press f10
wait 2
release f10
wait 2
END
rc=0
(cd "$work/class" && zelvora --headless --script tour.txt) >"$work/out.txt" 2>"$work/err.txt" ||
  rc=$?
[ "$rc" = 0 ] || { cat "$work/out.txt" "$work/err.txt" >&2; fail "zelvora exited with $rc"; }
# The start-up lines say each data file was read; a missing one ends with "error!".
grep -q "_load_myobj()      : \.\{53\}" "$work/out.txt" || fail "the pictures were not loaded"
grep -q "_load_background() : success" "$work/out.txt" || fail "the background was not loaded"
grep -q "_load_polygon()    : sphere" "$work/out.txt" || fail "the sphere was not loaded"
for shot in menu.pcx snap.pcx; do
  f="$work/class/$shot"
  [ -f "$f" ] || fail "$shot was not written in the folder zelvora was started from"
  # a 256-colour PCX of 640x400: maker 10, 8 bits, window 0..639 x 0..399, palette trailer
  head="$(od -An -tu1 -N12 "$f" | tr -s ' ')"
  [ "$head" = " 10 5 1 8 0 0 0 0 127 2 143 1" ] || fail "$shot header: $head"
  size=$(wc -c <"$f")
  [ "$size" -gt $((128 + 769 + 400)) ] || fail "$shot is only $size bytes"
done
# The English edition as the desktop entry's action starts it: its pictures, the shared fonts.
(cd "$work/class" && zelvora --lang en --headless --script tour.txt) >"$work/out.txt" \
  2>"$work/err.txt" || { cat "$work/out.txt" "$work/err.txt" >&2; fail "zelvora --lang en"; }
grep -q "press ENTER" "$work/out.txt" || fail "--lang en: the prompt is not in English"
grep -q "_load_background() : success" "$work/out.txt" || fail "--lang en: no background"
# The menu was drawn: the frame is not one colour (its run-length body is longer than the
# 400 lines of a blank screen would need).
[ "$(wc -c <"$work/class/menu.pcx")" -gt 20000 ] || fail "the menu frame looks blank"

echo "--- deb_test: apt-get purge zelvora"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq zelvora >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get purge"; }
installed=0
if dpkg-query -W -f='${Status}' zelvora 2>/dev/null | grep -q "installed"; then
  fail "dpkg still knows zelvora after the purge"
fi
left=""
while IFS= read -r p; do
  # directories the system shares with other packages (/usr, /usr/share, ...) stay
  if [ -d "$p" ] && [ ! -L "$p" ]; then continue; fi
  if [ -e "$p" ] || [ -L "$p" ]; then left="$left $p"; fi
done <"$work/files.txt"
[ -z "$left" ] || fail "left after the purge:$left"
for d in /usr/share/zelvora /usr/share/doc/zelvora; do
  [ ! -e "$d" ] || fail "$d is left after the purge"
done

echo "deb_test: OK: $(basename "$deb") installs with its dependencies ($deps), runs from another"
echo "          folder with its installed data, and purges without a trace"
