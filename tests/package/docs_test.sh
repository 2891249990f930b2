#!/bin/sh
# The README shows `zelvora --help` as the program prints it; the manual page describes every
# option the program has and no other, with the limits and defaults --help prints; both name
# the exit statuses the program really ends with, and the README quotes its start-up failures'
# messages as it words them; every file of the checkout the documents name is there.
# Usage: tests/package/docs_test.sh ZELVORA
set -eu
exe="$1"
top="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "docs_test: FAIL: $*" >&2
  exit 1
}

"$exe" --help >"$work/help.txt" || fail "zelvora --help exited with $?"
# the README's copy: the indented block after "lists them all:", up to the next paragraph
awk '/`zelvora --help` lists them all:/ { on = 1; next }
     on && /^[^ ]/ { exit }
     on { sub(/^    /, ""); print }' "$top/README.md" |
  sed -e '1{/^$/d}' -e '${/^$/d}' >"$work/readme.txt"
diff -u "$work/readme.txt" "$work/help.txt" >"$work/diff.txt" ||
  { cat "$work/diff.txt" >&2; fail "README.md's copy of --help differs (paste the new one)"; }

# every option, by name, in the manual page (roff writes each - of an option as \-)
grep -o '^  --[a-z][a-z-]*' "$work/help.txt" | sed 's/^  //' | sort -u >"$work/options.txt"
[ -s "$work/options.txt" ] || fail "no options found in --help"
sed 's/\\-/-/g' "$top/dist/zelvora.6" >"$work/man.txt"
missing=""
while IFS= read -r o; do
  grep -q -- "^\.BI* $o\b" "$work/man.txt" || missing="$missing $o"
done <"$work/options.txt"
[ -z "$missing" ] || fail "the manual page does not describe:$missing"

# ... and no option the program does not have
grep -o '^\.BI* --[a-z][a-z-]*' "$work/man.txt" | sed 's/^\.BI* //' | sort -u >"$work/man_options.txt"
extra="$(comm -13 "$work/options.txt" "$work/man_options.txt" | tr '\n' ' ')"
[ -z "$extra" ] || fail "the manual page describes options the program does not have: $extra"

# An option's entry: in --help its lines up to the next option; in the manual page the lines
# after its .B/.BI line up to the next .TP or .SH.
help_entry() {
  awk -v o="$1" '$1 == o { on = 1; print; next }
                 on && (/^  --/ || /^$/) { exit }
                 on { print }' "$work/help.txt" | tr '\n' ' '
}
man_entry() {
  awk -v o="$1" '/^\.BI? / && $2 == o { on = 1; print; next }
                 on && /^\.(TP|SH)/ { exit }
                 on { print }' "$work/man.txt" | tr '\n' ' '
}
# The limits and the defaults the program prints are those the manual page gives: a range
# "(A..B)" as "A to B", a default value by name (flags, on or off, and the defaults that are
# no value, none and standard input, are not repeated there).
while IFS= read -r o; do
  h="$(help_entry "$o")"
  m="$(man_entry "$o")"
  range="$(printf '%s' "$h" | grep -o '([0-9]*\.\.[0-9]*)' | head -n1 | tr -d '()')"
  if [ -n "$range" ]; then
    want="${range%%..*} to ${range##*..}"
    printf '%s' "$m" | grep -q "$want" ||
      fail "the manual page's $o does not give its range $want (--help: $range)"
  fi
  def="$(printf '%s' "$h" | sed -n 's/.*(default: \([^)]*\)).*/\1/p')"
  case "$def" in '' | on | off | none | 'standard input') continue ;; esac
  { printf '%s' "$m" | grep -q 'default' && printf '%s' "$m" | grep -qF -- "$def"; } ||
    fail "the manual page's $o does not name its default $def (--help: default: $def)"
done <"$work/options.txt"

# The exit statuses: --help's sentence (and so the README's copy) and the manual page's list
# name the same codes, and the program ends with each of them where they say.
sed -n '/^Exit status:/,$p' "$work/help.txt" | grep -o '\b[0-9][0-9]*\b' | sort -u >"$work/help_codes.txt"
awk '/^\.SH EXIT STATUS/ { on = 1; next } on && /^\.SH/ { exit }
     on && /^\.B [0-9]+$/ { print $2 }' "$work/man.txt" | sort -u >"$work/man_codes.txt"
diff -u "$work/help_codes.txt" "$work/man_codes.txt" >"$work/diff.txt" ||
  { cat "$work/diff.txt" >&2; fail "--help and the manual page list different exit statuses"; }
status() { # STATUS WHAT COMMAND...: runs COMMAND (its output in $work/out.txt), checks STATUS
  want="$1" what="$2"
  shift 2
  set +e
  "$@" >"$work/out.txt" 2>&1 </dev/null
  got=$?
  set -e
  [ "$got" = "$want" ] || { cat "$work/out.txt" >&2; fail "$what: exit status $got, not $want"; }
  grep -qx "$want" "$work/help_codes.txt" || fail "$what: exit status $want is not documented"
}
printf 'press enter\nrelease enter\nwait 5\n' >"$work/end.txt"
status 0 "a script's end" "$exe" --headless --script "$work/end.txt" --data "$top/data"
# shellcheck disable=SC2016 # $1 is the inner shell's
status 1 "--help with its output not written" sh -c '"$1" --help >/dev/full' sh "$exe"
# shellcheck disable=SC2016
status 1 "--version with its output not written" sh -c '"$1" --version >/dev/full' sh "$exe"
status 2 "an unknown option" "$exe" --no-such-option
printf 'no such command\n' >"$work/bad.txt"
status 2 "a bad input script" "$exe" --headless --script "$work/bad.txt" --data "$top/data"
mkdir "$work/empty"
status 255 "a data folder without the data" "$exe" --headless --script "$work/end.txt" --data "$work/empty"
# the README's words for it, "data.vo: not found (looked in ...)"
grep -qF "data.vo: not found (looked in $work/empty)" "$work/out.txt" ||
  { cat "$work/out.txt" >&2; fail "the missing data file's message is not the README's"; }
status 255 "a data folder that is not there" "$exe" --headless --script "$work/end.txt" --data "$work/nothing"
# the README's words for it, "DIR: no such data folder"
grep -qF "$work/nothing: no such data folder" "$work/out.txt" ||
  { cat "$work/out.txt" >&2; fail "the message for a --data folder that is not there is not the README's"; }
# shellcheck disable=SC2016 # the backticks are the README's
grep -qF '`DIR: no such data folder`' "$top/README.md" ||
  fail "README.md does not quote the message for a --data folder that is not there"
status 255 "no display" env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$exe" --data "$top/data"
# the README's words for it (a build without the window says so instead)
grep -qF "cannot open a window: no display available" "$work/out.txt" ||
  grep -qF "this build has no window" "$work/out.txt" ||
  { cat "$work/out.txt" >&2; fail "the message without a display is not the README's"; }
grep -qF '"cannot open a window: no display available"' "$top/README.md" ||
  fail "README.md does not quote the message without a display as the program words it"

# Every file or folder of the checkout that the documents name is there.
for doc in README.md docs/teachers.md docs/teachers.ms.md docs/english.md; do
  # shellcheck disable=SC2016 # the backticks of Markdown's code
  grep -o '`[^` ]*`' "$top/$doc" | tr -d '`' |
    grep -E '^(src|tools|tests|docs|dist|data|cmake|bench|fuzz)/[A-Za-z0-9_./-]+$' |
    sort -u | while IFS= read -r p; do
      [ -e "$top/$p" ] || { echo "$doc: $p" >>"$work/missing_paths.txt"; }
    done
done
grep -o '\bsrc/[A-Za-z0-9_/]*\.[a-z]*' "$work/man.txt" | sort -u | while IFS= read -r p; do
  [ -e "$top/$p" ] || echo "dist/zelvora.6: $p" >>"$work/missing_paths.txt"
done
[ ! -s "$work/missing_paths.txt" ] ||
  { cat "$work/missing_paths.txt" >&2; fail "the documents name files the checkout does not have"; }

# The teacher's guides quote the page's words and the learning platform's course titles as
# they are: the notice that the marks are not reaching the platform in both editions (the
# page's table, src/backends/web/web_texts.js) and the titles in the manifests that
# tools/web_scorm.py writes.
unwrap() { tr '\n' ' ' <"$1" | sed 's/  */ /g'; }
sed -n "s/^ *'shell.lms.unsent': '\(.*\)',\$/\1/p" "$top/src/backends/web/web_texts.js" \
  >"$work/unsent.txt"
[ "$(wc -l <"$work/unsent.txt")" = 2 ] || fail "web_texts.js: no shell.lms.unsent in both editions"
mkdir "$work/page"
echo page >"$work/page/index.html"
for lang in ms en; do
  if [ "$lang" = en ]; then set -- --lang en; else set --; fi
  /usr/bin/python3 "$top/tools/web_scorm.py" "$@" "$work/page" "$work/scorm-$lang.zip" index.html ||
    fail "tools/web_scorm.py $* failed"
  /usr/bin/python3 -c 'import sys, zipfile, xml.etree.ElementTree as ET
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("imsmanifest.xml"))
print(root.find(".//{*}organization/{*}title").text)' "$work/scorm-$lang.zip" >>"$work/titles.txt"
done
for guide in docs/teachers.md docs/teachers.ms.md; do
  unwrap "$top/$guide" >"$work/guide.txt"
  while IFS= read -r words; do
    grep -qF -- "\"$words\"" "$work/guide.txt" ||
      fail "$guide does not quote the page's notice as the page words it: \"$words\""
  done <"$work/unsent.txt"
  while IFS= read -r title; do
    grep -qF -- "\"$title\"" "$work/guide.txt" ||
      fail "$guide does not name the course \"$title\" as the package's manifest does"
  done <"$work/titles.txt"
done
echo "docs_test: OK ($(wc -l <"$work/options.txt") options, exit statuses, limits, defaults, paths, the guides' quotes)"
