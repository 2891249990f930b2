#!/bin/sh
# Installs what is missing, builds zelvora and starts the courseware in a window.
set -e
cd "$(dirname "$0")/.."
tools/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZV_TESTS=OFF -DZV_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target zelvora
exec build/src/zelvora --data data "$@"
