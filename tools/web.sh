#!/bin/sh
# The browser build. Installs what is missing (Debian's emscripten, and for the tests chromium,
# nodejs, npm and the native build's packages), builds the program with emscripten and
# assembles web/dist/:
#   index.html, zelvora.js, zelvora.wasm, zelvora.data   the folder any static web server serves
#   zelvora-single.html                                  one file that also runs from file://
# Usage: tools/web.sh [build|test|serve [PORT]]
#   build (default)  build web/dist/
#   test             build, then run the Chromium tests (tests/web/), which compare the page's
#                    scripted runs with the native headless runner's
#   serve            build, then serve web/dist/ on 127.0.0.1:PORT (default 8640)
set -e
cd "$(dirname "$0")/.."
mode="${1:-build}"

case "$mode" in
  build|serve) tools/deps.sh web ;;
  test)
    tools/deps.sh web-test
    # Debian's nodejs comes without npm; other builds of node bring their own.
    command -v npm >/dev/null 2>&1 || tools/deps.sh npm
    ;;
  *) echo "usage: $0 [build|test|serve [PORT]]" >&2; exit 2 ;;
esac

# Debian's emscripten runs its JavaScript tools with the system node, which finds Debian's
# node modules (acorn among them) only through NODE_PATH.
NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export NODE_PATH
# Its cache of system libraries is built on first use; keep it writable for any user.
if [ ! -w /usr/share/emscripten/cache ] && [ -z "$EM_CACHE" ]; then
  EM_CACHE="$HOME/.cache/emscripten"
  export EM_CACHE
fi

jobs="$(nproc)"
[ "$jobs" -gt 6 ] && jobs=6
emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"$jobs"

rm -rf web/dist
mkdir -p web/dist
cp build-web/zelvora.html web/dist/index.html
cp build-web/zelvora.js build-web/zelvora.wasm build-web/zelvora.data web/dist/
cp build-web/zelvora-single.html web/dist/zelvora-single.html
echo "web/dist:"
for f in web/dist/*; do
  printf '  %-28s %8d bytes, %8d gzipped\n' "$(basename "$f")" "$(wc -c <"$f")" "$(gzip -9c "$f" | wc -c)"
done

case "$mode" in
  test)
    # The native headless runner gives the answers the page must match.
    cmake -S . -B build-web-native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_WITH_SDL=OFF -DZV_TESTS=OFF -DZV_BENCH=OFF >/dev/null
    cmake --build build-web-native -j"$jobs" --target zelvora
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    ZELVORA_NATIVE="$PWD/build-web-native/src/zelvora" node --test tests/web/
    ;;
  serve)
    port="${2:-8640}"
    echo "serving web/dist on http://127.0.0.1:$port/"
    cd web/dist && exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1
    ;;
esac
