#!/bin/sh
# An installation made with `cmake --install BUILD --prefix DIR` (a prefix chosen at install
# time, not at configure time) works from any folder: the program finds its data as
# ../share/zelvora from its own folder, and F10 writes snap.pcx in the folder it was started
# from. The desktop entry, the icons, the manual page and the licences land in their places.
# Usage: tests/package/prefix_test.sh BUILD_DIR
set -eu
build="$1"
src="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "prefix_test: FAIL: $*" >&2
  exit 1
}

# Whatever the build made beside the program (as after `--target zelvora` alone, which
# tools/run.sh builds) is not needed: the compressed manual page and change log made by an
# earlier install are removed first.
rm -f "$build/zelvora.6.gz" "$build/changelog.gz"
cmake --install "$build" --prefix "$work/opt/zelvora" >"$work/install.log" ||
  { cat "$work/install.log" >&2; fail "cmake --install"; }
p="$work/opt/zelvora"
for f in bin/zelvora share/zelvora/data.vo share/zelvora/fonts.dat share/zelvora/sphere.dat \
  share/zelvora/en/data.vo \
  share/applications/zelvora.desktop share/icons/hicolor/16x16/apps/zelvora.png \
  share/icons/hicolor/32x32/apps/zelvora.png share/icons/hicolor/48x48/apps/zelvora.png \
  share/icons/hicolor/64x64/apps/zelvora.png share/icons/hicolor/128x128/apps/zelvora.png \
  share/icons/hicolor/256x256/apps/zelvora.png share/doc/zelvora/LICENSE \
  share/doc/zelvora/console_font_OFL.txt share/doc/zelvora/copyright; do
  [ -f "$p/$f" ] || fail "$f not installed under the prefix"
done
[ -f "$p/share/man/man6/zelvora.6.gz" ] || [ -f "$p/share/man/man6/zelvora.6" ] ||
  fail "no manual page in share/man/man6"
if command -v gzip >/dev/null; then
  gzip -dc "$p/share/man/man6/zelvora.6.gz" | cmp -s - "$src/dist/zelvora.6" ||
    fail "the manual page is not dist/zelvora.6 compressed"
  gzip -dc "$p/share/doc/zelvora/changelog.gz" | cmp -s - "$src/dist/changelog" ||
    fail "share/doc/zelvora/changelog.gz is not dist/changelog compressed"
fi
grep -q "SIL OPEN FONT LICENSE Version 1.1" "$p/share/doc/zelvora/console_font_OFL.txt" ||
  fail "the console font's licence text"
# The installed README's links to the teacher's guides, and theirs to each other, find their
# files in the installed documentation folder too.
doc="$p/share/doc/zelvora"
[ -f "$doc/README.md" ] || fail "share/doc/zelvora/README.md not installed"
for md in "$doc"/README.md "$doc"/docs/*.md; do
  [ -f "$md" ] || continue
  grep -o '](\([A-Za-z0-9_./-]*\.md\))' "$md" | sed 's/^](//; s/)$//' | while IFS= read -r link; do
    [ -f "$(dirname "$md")/$link" ] || echo "${md#"$doc"/}: $link"
  done
done >"$work/links.txt"
[ ! -s "$work/links.txt" ] ||
  { cat "$work/links.txt" >&2; fail "the installed documents link to files not installed"; }

mkdir "$work/pupil"
printf 'press enter\nrelease enter\nwait 1000\npress f10\nwait 2\nrelease f10\nwait 2\n' \
  >"$work/pupil/s.txt"
rc=0
(cd "$work/pupil" && "$p/bin/zelvora" --headless --script s.txt) >"$work/out.txt" \
  2>"$work/err.txt" || rc=$?
[ "$rc" = 0 ] || { cat "$work/out.txt" "$work/err.txt" >&2; fail "exit status $rc"; }
grep -q "_load_background() : success" "$work/out.txt" || fail "the data was not read"
[ -f "$work/pupil/snap.pcx" ] || fail "F10 wrote no snap.pcx in the folder it was started from"
grep -q "snap.pcx" "$work/err.txt" || fail "no line on standard error names the snapshot"
# The English edition, as the desktop entry's action starts it: its pictures from en/, the fonts
# and the sphere beside it, its prompt in English.
cmp -s "$p/share/zelvora/en/data.vo" "$src/data/en/data.vo" ||
  fail "share/zelvora/en/data.vo is not data/en/data.vo"
grep -q "^Exec=zelvora --lang en$" "$p/share/applications/zelvora.desktop" ||
  fail "the desktop entry has no English action"
rc=0
(cd "$work/pupil" && "$p/bin/zelvora" --lang en --headless --script s.txt) >"$work/out.txt" \
  2>"$work/err.txt" || rc=$?
[ "$rc" = 0 ] || { cat "$work/out.txt" "$work/err.txt" >&2; fail "--lang en: exit status $rc"; }
grep -q "press ENTER" "$work/out.txt" || fail "--lang en: the prompt is not in English"
grep -q "_load_background() : success" "$work/out.txt" || fail "--lang en: the data was not read"
# With en/ gone the English edition has only the Malay pictures: the start-up still succeeds
# (every file has its shared copy), so the installed en/data.vo is what the run above read
# only if removing it changes the menu the program shows.
cp "$work/pupil/snap.pcx" "$work/en.pcx"
rm "$p/share/zelvora/en/data.vo"
(cd "$work/pupil" && "$p/bin/zelvora" --lang en --headless --script s.txt) >"$work/out.txt" \
  2>"$work/err.txt" || fail "--lang en without en/: exit status $?"
cmp -s "$work/pupil/snap.pcx" "$work/en.pcx" && fail "--lang en did not read share/zelvora/en/"
echo "prefix_test: OK"
