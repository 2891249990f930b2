#!/bin/sh
# The program's sources are listed one by one in src/sources.cmake, which the desktop, browser and
# fuzzing builds all take: every .cpp of src/ is in the list, and a listed file that is missing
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
for f in $(find . -name '*.cpp' | sed 's|^\./||' | sort); do
  grep -Eq "(^|[[:space:](])$f([[:space:])]|$)" sources.cmake ||
    fail "$f is not listed in src/sources.cmake"
done
# The browser's build takes its units from the same lists, not from folders of its own.
grep -q 'include(${ZV_SRC}/sources.cmake)' ../web/CMakeLists.txt ||
  fail "web/CMakeLists.txt does not take src/sources.cmake"
! grep -q 'GLOB' ../web/CMakeLists.txt || fail "web/CMakeLists.txt globs sources of its own"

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
