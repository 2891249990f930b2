#!/bin/sh
# Installs what is missing, builds zelvora with its tests and runs them; then runs them again on
# a build with AddressSanitizer and UndefinedBehaviorSanitizer, so that any read or write outside
# a buffer, or any undefined arithmetic, fails the run. A file that clang-format would change, or
# any compiler warning (ZV_WERROR), fails it too.
set -e
cd "$(dirname "$0")/.."
tools/deps.sh test
jobs="$(nproc)"
start="$(date +%s)"
# Each phase says when it starts, in seconds since the command began, so that a slow phase shows.
phase() { echo "--- [$(($(date +%s) - start)) s] $*"; }

phase "formatting: every C++ file as the repo's .clang-format has it"
find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -not -path '*/node_modules/*' |
  xargs clang-format --dry-run -Werror

phase "the build (-Werror) and every test, window tests under Xvfb included"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_WERROR=ON >/dev/null
cmake --build build-test -j"$jobs"
(cd build-test && ctest --output-on-failure --no-tests=error -j"$jobs")

phase "the Debian package: built, installed with apt, run from another folder, purged"
tests/package/deb_test.sh

phase "the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-test-sanitize -DCMAKE_BUILD_TYPE=Debug -DZV_BENCH=OFF -DZV_WERROR=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  >/dev/null
cmake --build build-test-sanitize -j"$jobs"
cd build-test-sanitize
# Leaks are not checked: the program, like the original, leaves its buffers to the system at exit.
# This pass includes the 200,000-frame soak (label soak) and the allocation count (label alloc).
# The tests that need a display (label window: tests/window/ holds nothing else) are left out;
# the window's present path and input latch are tested without one (tests/present/) and run here.
ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure --no-tests=error -j"$jobs" -LE 'window|data'
cd ..

phase "every fuzz target for 30 seconds from its seeds (clang's libFuzzer, with the sanitizers)"
tools/fuzz.sh 30

phase "the browser build in Chromium: scripted runs against the headless runner, the live page"
tools/web.sh test
phase "all passed"
