#!/bin/sh
# The README shows `zelvora --help` as the program prints it, and the manual page describes
# every option the program has.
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
echo "docs_test: OK ($(wc -l <"$work/options.txt") options)"
