#!/bin/sh
# Installs what is missing, builds zelvora and starts the courseware in a window. It runs in the
# folder it was started from, so that F10 writes snap.pcx (and --record its script) there; the
# data files are read from the checkout's data/ by path. Options are passed on (see --help).
set -e
here="$(pwd)"
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
tools/deps.sh run
# A build folder of its own (build-run/, shared with tools/screenshots.sh): a Release build
# without tests in HACKING's build/ would leave ZV_TESTS=OFF in its cache, and the test command
# there would then find no test.
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DZV_TESTS=OFF -DZV_BENCH=OFF >/dev/null
cmake --build build-run -j"$(nproc)" --target zelvora
cd "$here"
exec "$top/build-run/src/zelvora" --data "$top/data" "$@"
