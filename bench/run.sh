#!/bin/sh
# Reruns every speed figure of docs/performance.md on this machine, each beside its baseline
# measured in the same run:
#   - each screen's whole frame (headless, without the present) against its bare memory work;
#   - 20000-frame headless runs of the menu and the tutorial, with and without link-time
#     optimisation, and whether both builds present the same frames;
#   - exec to the "tekan ENTER" prompt, headless, against /bin/echo printing that line;
#   - the window's present alone (real frames of three screens at three sizes) against the
#     cheapest full-frame present.
# Builds two Release trees of its own: build-bench (link-time optimisation on, the default) and
# build-bench-nolto. Usage: bench/run.sh [REPETITIONS] (default 5). Results are printed and
# kept in build-bench/results/.
set -e
cd "$(dirname "$0")/.."
root="$(pwd)"
reps="${1:-5}"
jobs="${BENCH_JOBS:-6}"
py=/usr/bin/python3
out="$root/build-bench/results"
tools/deps.sh test

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZV_BENCH=ON >/dev/null
cmake --build build-bench -j"$jobs" --target zelvora zv_bench >/dev/null
# Without link-time optimisation: the baseline of its figure, and the build to profile, where
# every routine keeps its own name.
cmake -S . -B build-bench-nolto -DCMAKE_BUILD_TYPE=Release -DZV_BENCH=ON -DZV_TESTS=OFF \
  -DZV_LTO=OFF >/dev/null
cmake --build build-bench-nolto -j"$jobs" --target zelvora zv_bench >/dev/null
mkdir -p "$out"

echo "== machine"
if git rev-parse --git-dir >/dev/null 2>&1; then
  echo "commit $(git rev-parse --short HEAD)$(git diff --quiet HEAD -- . || echo ' (with local changes)')"
fi
lscpu | grep -E '^(Model name|CPU\(s\)|Thread|L2|L3)' | sed 's/  */ /g'
echo "kernel $(uname -r), load $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== frames: each screen's frame against its bare memory work (2 x $reps repetitions)"
echo "   (before: the same without link-time optimisation)"
# The two builds in turn, twice, so that a drift of the machine's speed falls on both.
for round in 1 2; do
  for b in build-bench-nolto build-bench; do
    $b/bench/zv_bench --benchmark_filter='BM_Screen/' \
      --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
      --benchmark_format=json >"$out/frames-$b-$round.json" 2>"$out/frames-$b-$round.err"
  done
done
$py bench/frames_report.py "$out"/frames-build-bench-[12].json \
  --before "$out"/frames-build-bench-nolto-[12].json || true

echo "== link-time optimisation: 20000-frame headless runs, with (lto) and without (nolto)"
for s in menu tutorial; do
  echo "-- $s"
  $py bench/abtime.py -n "$reps" --name-a lto --name-b nolto \
    "build-bench/src/zelvora --headless --script bench/scripts/$s.txt" \
    "build-bench-nolto/src/zelvora --headless --script bench/scripts/$s.txt"
done

echo "== the same frames with and without link-time optimisation (every 100th frame)"
for b in build-bench build-bench-nolto; do
  rm -rf "$out/snaps-$b" && mkdir -p "$out/snaps-$b"
  for s in menu tutorial; do
    $py bench/snapscript.py "bench/scripts/$s.txt" 100 "$s" >"$out/$s-snaps.txt"
    (cd "$out/snaps-$b" && "$root/$b/src/zelvora" --headless --script "$out/$s-snaps.txt" >/dev/null)
  done
done
if diff -r "$out/snaps-build-bench" "$out/snaps-build-bench-nolto" >/dev/null; then
  echo "identical: $(ls "$out/snaps-build-bench" | wc -l) frames"
else
  echo "DIFFERENT frames"
  exit 1
fi

echo "== exec to the prompt, headless"
$py bench/prompt.py -n 21 build-bench/src/zelvora

echo "== the window's present alone, beside the cheapest full-frame present ($reps repetitions)"
build-bench/bench/zv_bench --benchmark_filter='BM_Present(Screen|BaselineFull)/' \
  --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
  --benchmark_format=json >"$out/present.json" 2>"$out/present.err"
$py bench/present_report.py "$out/present.json"
