#!/bin/sh
# The browser build. Installs what is missing (Debian's emscripten, and for the tests chromium,
# nodejs, npm and the native build's packages), builds the program with emscripten and
# assembles web/dist/:
#   index.html, zelvora.js, zelvora.wasm, zelvora.data   the folder any static web server serves
#   en/data.vo                                           the English edition's own pictures,
#                                                        fetched by the page for &lang=en
#   manifest.webmanifest, sw.js, icons/                  what makes it installable and offline
#   *.gz                                                 gzip copies, for servers that send them
#   zelvora-single.html                                  one file that also runs from file://
#   zelvora-scorm12.zip                                  the page as a SCORM 1.2 package, for a
#                                                        learning platform (imsmanifest.xml)
#   zelvora-scorm12-en.zip                               the same, the English edition's course
# Usage: tools/web.sh [build|test|serve [PORT]]
#   build (default)  build web/dist/
#   test             build, then run the Chromium tests (tests/web/), which compare the page's
#                    scripted runs with the native headless runner's
#   serve            build, then serve web/dist/ on every interface at PORT (default 8640),
#                    gzip where the browser takes it, and print the addresses to open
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

page=src/backends/web
rm -rf web/dist
mkdir -p web/dist/icons web/dist/en
cp build-web/zelvora.html web/dist/index.html
cp build-web/zelvora.js build-web/zelvora.wasm build-web/zelvora.data web/dist/
cp data/en/data.vo web/dist/en/data.vo
cp build-web/zelvora-single.html web/dist/zelvora-single.html
cp "$page"/manifest.webmanifest web/dist/
cp "$page"/icons/zelvora-192.png "$page"/icons/zelvora-512.png web/dist/icons/
cp dist/icons/hicolor/32x32/apps/zelvora.png web/dist/icons/zelvora-32.png
# The service worker's cache is named by the build: a digest of everything it keeps.
build_id="$(cd web/dist && cat index.html zelvora.js zelvora.wasm zelvora.data en/data.vo manifest.webmanifest \
  icons/zelvora-32.png icons/zelvora-192.png icons/zelvora-512.png | sha256sum | cut -c1-16)"
sed "s/@ZV_BUILD@/$build_id/" "$page"/sw.js >web/dist/sw.js
echo "web/dist (build $build_id):"
for f in web/dist/* web/dist/en/* web/dist/icons/*; do
  [ -f "$f" ] || continue
  printf '  %-28s %8d bytes, %8d gzipped\n' "${f#web/dist/}" "$(wc -c <"$f")" "$(gzip -9c "$f" | wc -c)"
done
# The SCORM 1.2 packages: the page's files (the ones the service worker keeps, and it) with the
# manifest that names them; the English edition's opens the page with ?lang=en.
scorm_files="index.html zelvora.js zelvora.wasm zelvora.data en/data.vo manifest.webmanifest sw.js
  icons/zelvora-32.png icons/zelvora-192.png icons/zelvora-512.png"
# shellcheck disable=SC2086 # the list splits into its files
/usr/bin/python3 tools/web_scorm.py web/dist web/dist/zelvora-scorm12.zip $scorm_files
# shellcheck disable=SC2086
/usr/bin/python3 tools/web_scorm.py --lang en web/dist web/dist/zelvora-scorm12-en.zip $scorm_files
for z in zelvora-scorm12.zip zelvora-scorm12-en.zip; do
  printf '  %-28s %8d bytes\n' "$z" "$(wc -c <"web/dist/$z")"
done
# Gzip copies beside the files that compress (a server that knows them sends them as they are).
for f in index.html zelvora.js zelvora.wasm zelvora.data en/data.vo zelvora-single.html manifest.webmanifest sw.js; do
  gzip -9 -n -k web/dist/"$f"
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
    exec /usr/bin/python3 tools/web_serve.py web/dist "${2:-8640}"
    ;;
esac
