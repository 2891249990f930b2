#!/bin/sh
# tools/run.sh starts the courseware in the folder the user ran it from (so F10's snap.pcx and a
# --record file land there), hands it the checkout's data folder by path and passes the user's
# arguments on, in order. Checked on a copy of the script in a scratch checkout whose cmake and
# deps.sh stand in for the real ones: the "built" program reports where and how it was started.
# run.sh and tools/screenshots.sh build in a folder of their own, never in HACKING's build/: a
# build without tests there would leave ZV_TESTS=OFF in its cache, and HACKING's test command
# would then find no test.
# Usage: tests/package/run_sh_test.sh
set -eu
src="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "run_sh_test: FAIL: $*" >&2
  exit 1
}

top="$work/check out"  # a blank in the path, as user folders have
mkdir -p "$top/tools" "$top/data" "$work/bin" "$work/pupil folder"
cp "$src/tools/run.sh" "$top/tools/run.sh"
printf '#!/bin/sh\nexit 0\n' >"$top/tools/deps.sh"
chmod +x "$top/tools/run.sh" "$top/tools/deps.sh"
# cmake: configuring writes down its build folder; building makes BUILD/src/zelvora, which
# writes down its folder and arguments
cat >"$work/bin/cmake" <<'END'
#!/bin/sh
prev=""
for a in "$@"; do
  [ "$prev" = "-B" ] && printf '%s\n' "$a" >>"$ZV_CONFIGURED"
  prev="$a"
done
if [ "$1" = "--build" ]; then
  mkdir -p "$2/src"
  cat >"$2/src/zelvora" <<'PROG'
#!/bin/sh
pwd >started.txt
for a in "$@"; do printf '%s\n' "$a"; done >>started.txt
PROG
  chmod +x "$2/src/zelvora"
fi
exit 0
END
chmod +x "$work/bin/cmake"

export ZV_CONFIGURED="$work/configured.txt"
(cd "$work/pupil folder" && PATH="$work/bin:$PATH" "$top/tools/run.sh" -x --fps "60 fps") ||
  fail "run.sh failed"
# Whatever form the folder is given in (relative to the checkout or not), it is not build/.
own_folder() {
  [ -s "$ZV_CONFIGURED" ] || fail "$1 configured no build folder"
  while IFS= read -r d; do
    case "$d" in
      build | build/ | ./build | "$top/build" | "$top/build/") fail "$1 configures build/" ;;
    esac
  done <"$ZV_CONFIGURED"
}
own_folder run.sh
[ -f "$work/pupil folder/started.txt" ] || fail "the program did not start in the user's folder"
[ ! -e "$top/started.txt" ] || fail "the program started in the checkout"
expected="$(printf '%s\n' "$work/pupil folder" --data "$top/data" -x --fps "60 fps")"
[ "$(cat "$work/pupil folder/started.txt")" = "$expected" ] ||
  fail "started as: $(cat "$work/pupil folder/started.txt")"

# tools/screenshots.sh, building its own program: its configure only is checked (the stand-in
# program takes no screenshots, so the run itself fails after it).
cp "$src/tools/screenshots.sh" "$top/tools/screenshots.sh"
chmod +x "$top/tools/screenshots.sh"
: >"$ZV_CONFIGURED"
(cd "$work/pupil folder" && PATH="$work/bin:$PATH" "$top/tools/screenshots.sh" --out "$work/shots") \
  >/dev/null 2>&1 || true
own_folder screenshots.sh
echo "run_sh_test: OK"
