#!/bin/sh
# Installs the Debian packages zelvora needs that are missing on this machine.
# Usage: tools/deps.sh run|test|package|shots|fuzz|web|web-test|npm
set -e
run_pkgs="cmake g++ make pkg-config libsdl2-dev"
test_pkgs="$run_pkgs libgtest-dev googletest libbenchmark-dev python3-pil python3-matplotlib python3-numpy fonts-dejavu-core xvfb xdotool xauth x11-utils clang-format git"
# package: what CPack needs for the .deb (dpkg-shlibdeps finds the run-time dependencies)
package_pkgs="$run_pkgs dpkg-dev file"
# shots: the screenshots' conversion to PNG
shots_pkgs="$run_pkgs python3-pil"
# web: the browser build (emscripten); web-test: its Chromium tests beside the native runner
# (npm: only where node came without it; tools/web.sh asks for it then)
web_pkgs="emscripten nodejs"
web_test_pkgs="$run_pkgs $web_pkgs chromium"
case "$1" in
  run) want="$run_pkgs" ;;
  package) want="$package_pkgs" ;;
  shots) want="$shots_pkgs" ;;
  test) want="$test_pkgs" ;;
  web) want="$web_pkgs" ;;
  web-test) want="$web_test_pkgs" ;;
  npm) want="npm" ;;
  fuzz) want="$run_pkgs clang-14 libclang-rt-14-dev" ;;
  *) echo "usage: $0 run|test|package|shots|fuzz|web|web-test|npm" >&2; exit 2 ;;
esac
missing=""
for p in $want; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" = 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
else
  echo "zelvora needs these Debian packages; install them as root with:" >&2
  echo "  apt-get install$missing" >&2
  exit 1
fi
