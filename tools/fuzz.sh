#!/bin/sh
# Runs every fuzz target of fuzz/ for SECONDS seconds each (default 30), all at once, starting
# from the committed seed corpora. Fails when any target finds an input that crashes, overflows,
# leaks, hangs or breaks a loader's promise; the input is kept under build-fuzz/findings/TARGET/
# (copy it to fuzz/regressions/TARGET/ once fixed, so the test suite replays it).
# Usage: tools/fuzz.sh [SECONDS]
set -e
cd "$(dirname "$0")/.."
root="$(pwd)"
seconds="${1:-30}"
tools/deps.sh fuzz
build="$root/build-fuzz"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DZV_FUZZ=ON -DZV_TESTS=OFF -DZV_BENCH=OFF \
  -DZV_WITH_SDL=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  >/dev/null
targets="archive background fonts sphere script options startup"
for t in $targets; do
  cmake --build "$build" -j"$(nproc)" --target "fuzz_$t" >"$build/build.log" 2>&1 ||
    { cat "$build/build.log" >&2; exit 1; }
done

# The largest input each target is given: a little more than its largest seed.
max_len() {
  case "$1" in
    archive) echo 16384 ;; background) echo 8192 ;; fonts) echo 66000 ;;
    sphere) echo 19204 ;; script) echo 4096 ;; options | startup) echo 512 ;;
  esac
}
dict() {
  case "$1" in
    script) echo "-dict=$root/fuzz/dict/script.dict" ;;
    options | startup) echo "-dict=$root/fuzz/dict/options.dict" ;;
  esac
}

for t in $targets; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  rm -f "$build/findings/$t"/*-*
  # The work corpus grows from run to run; every run starts again from the seeds as well.
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "$build/fuzz/fuzz_$t" "$build/corpus/$t" "$root/fuzz/corpus/$t" \
    -max_total_time="$seconds" -max_len="$(max_len $t)" $(dict $t) -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$t/" \
    >"$build/findings/$t.log" 2>&1 &
done
wait

status=0
total=0
for t in $targets; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/findings/$t.log" | tail -n 1)
  runs=${runs:-0}
  total=$((total + runs))
  # Slow inputs are kept too (slow-unit-*), for a look; only these are findings.
  found=$(find "$build/findings/$t" -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' | wc -l)
  printf '%-11s %10s executions  %s finding(s)\n' "$t" "$runs" "$found"
  if [ "$found" -ne 0 ] || ! grep -q '^Done ' "$build/findings/$t.log"; then
    status=1
    echo "--- $t: see $build/findings/$t.log" >&2
    grep -E 'ERROR|SUMMARY|runtime error|fuzz target:' "$build/findings/$t.log" | head -n 5 >&2 || true
  fi
done
printf '%-11s %10s executions\n' "all" "$total"
exit $status
