#!/bin/sh
# Runs every fuzz target of fuzz/ for SECONDS seconds each (default 30), starting from the
# committed seed corpora and from every kept regression. Fails when any target finds an input
# that crashes, overflows, leaks, hangs or breaks a promise of the program; the input is kept
# under build-fuzz/findings/TARGET/ (copy it to fuzz/regressions/TARGET/ once fixed, so the test
# suite replays it). Prints each target's executions and coverage (edges, features) at the end.
# Usage: tools/fuzz.sh [SECONDS]
# ZV_FUZZ_JOBS: how many targets run at once (default: all of them); ZV_FUZZ_FRESH=1: start from
# the seeds alone, without the corpus earlier runs grew (for comparable figures).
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
# The targets, their largest inputs and dictionaries: the rows of fuzz/target_list.h.
rows="$(sed -n 's/^ZV_FUZZ_ROW(\([a-z_]*\), *\([0-9]*\), *"\([a-z_]*\)").*/\1 \2 \3/p' fuzz/target_list.h)"
targets="$(echo "$rows" | cut -d' ' -f1 | tr '\n' ' ')"
[ -n "$targets" ] || { echo "fuzz.sh: no target in fuzz/target_list.h" >&2; exit 1; }
for t in $targets; do
  cmake --build "$build" -j"$(nproc)" --target "fuzz_$t" >"$build/build.log" 2>&1 ||
    { cat "$build/build.log" >&2; exit 1; }
done
jobs="${ZV_FUZZ_JOBS:-$(echo $targets | wc -w)}"

# The largest input each target is given, and its dictionary.
max_len() { echo "$rows" | awk -v t="$1" '$1 == t { print $2 }'; }
dict() {
  d="$(echo "$rows" | awk -v t="$1" '$1 == t { print $3 }')"
  [ -n "$d" ] && echo "-dict=$root/fuzz/dict/$d.dict"
  return 0
}

# How many of the fuzzers started so far still run.
pids=""
running() {
  n=0
  for p in $pids; do kill -0 "$p" 2>/dev/null && n=$((n + 1)); done
  echo "$n"
}
for t in $targets; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  rm -f "$build/findings/$t"/*-*
  [ "${ZV_FUZZ_FRESH:-0}" = 1 ] && rm -rf "$build/corpus/$t" && mkdir -p "$build/corpus/$t"
  # The work corpus grows from run to run; every run starts again from the seeds and the kept
  # regressions as well.
  seeds="$root/fuzz/corpus/$t"
  [ -d "$root/fuzz/regressions/$t" ] && seeds="$seeds $root/fuzz/regressions/$t"
  while [ "$(running)" -ge "$jobs" ]; do sleep 1; done
  # shellcheck disable=SC2086
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "$build/fuzz/fuzz_$t" "$build/corpus/$t" $seeds \
    -max_total_time="$seconds" -max_len="$(max_len $t)" $(dict $t) -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$t/" \
    >"$build/findings/$t.log" 2>&1 &
  pids="$pids $!"
done
wait

status=0
total=0
for t in $targets; do
  log="$build/findings/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  runs=${runs:-0}
  total=$((total + runs))
  # Coverage as the last status line gives it: edges (cov) and features (ft) reached.
  cov=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\).*/\1 \2/p')
  # Slow inputs are kept too (slow-unit-*), for a look; only these are findings.
  found=$(find "$build/findings/$t" -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' | wc -l)
  printf '%-11s %10s executions  cov %5s  ft %6s  %s finding(s)\n' "$t" "$runs" \
    "${cov%% *}" "${cov##* }" "$found"
  if [ "$found" -ne 0 ] || ! grep -q '^Done ' "$log"; then
    status=1
    echo "--- $t: see $log" >&2
    grep -E 'ERROR|SUMMARY|runtime error|fuzz target:' "$log" | head -n 5 >&2 || true
  fi
done
printf '%-11s %10s executions\n' "all" "$total"
exit $status
