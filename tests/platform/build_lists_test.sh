#!/bin/sh
# The program's sources are listed one by one in src/CMakeLists.txt: every .cpp of src/ is in the
# list (the browser's web_* files have a build of their own), and a listed file that is missing
# stops the configuration with its name instead of giving a build without it.
# Usage: build_lists_test.sh SOURCE_DIR
set -eu
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "build_lists_test: FAIL: $*" >&2
  exit 1
}

cd "$src/src"
for f in $(find . -name '*.cpp' ! -name 'web_*' | sed 's|^\./||' | sort); do
  grep -Eq "(^|[[:space:](])$f([[:space:])]|$)" CMakeLists.txt ||
    fail "$f is not listed in src/CMakeLists.txt"
done

# A copy of the checkout's files without one of the courseware's.
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$src" ls-files -z | (cd "$src" && tar --null -T - -cf -) | tar -C "$work" -xf -
else
  (cd "$src" && tar --exclude='./build*' -cf - .) | tar -C "$work" -xf -
fi
rm "$work/src/zelvora/quiz.cpp"
if cmake -S "$work" -B "$work/build" -DZV_TESTS=OFF -DZV_BENCH=OFF -DZV_WITH_SDL=OFF \
  >"$work/out.txt" 2>"$work/err.txt"; then
  fail "the configuration succeeded without src/zelvora/quiz.cpp"
fi
grep -q "quiz.cpp" "$work/err.txt" || { cat "$work/err.txt" >&2; fail "the error does not name quiz.cpp"; }
echo "build_lists_test: OK"
