#!/bin/sh
# README's "From source" installs only what the program needs. Without GoogleTest (find_package
# told it is not there) the default configuration must still succeed, say that the tests are
# left out and why, and still make the program.
# Usage: tests/package/no_googletest_test.sh SOURCE_DIR
set -eu
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "no_googletest_test: FAIL: $*" >&2
  exit 1
}

cmake -S "$src" -B "$work/b" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DZV_LTO=OFF >"$work/out" 2>&1 ||
  { cat "$work/out" >&2; fail "the configuration stopped without GoogleTest"; }
grep -q "GoogleTest was not found, so the tests are not built" "$work/out" ||
  { cat "$work/out" >&2; fail "no word that the tests are left out"; }
grep -q "googletest and libgtest-dev" "$work/out" || fail "the warning does not name the packages"
[ ! -e "$work/b/CTestTestfile.cmake" ] || fail "a test file was written without GoogleTest"
# (ctest --no-tests=error, as HACKING runs it, then fails instead of passing having run nothing)
if (cd "$work/b" && ctest --no-tests=error >/dev/null 2>&1); then
  fail "ctest --no-tests=error passed in a build without tests"
fi
# The program is still part of the build (building it is what every other build does, so it is
# not repeated here: the configuration was what stopped).
cmake --build "$work/b" --target help | grep -x '\.\.\. zelvora' >/dev/null ||
  fail "the configuration has no zelvora target"
echo "no_googletest_test: OK"
