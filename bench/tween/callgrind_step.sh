#!/usr/bin/env bash
# Instructions per tween per step for ours and tweeny, from callgrind: a steady figure on a shared
# machine, where the timings of bench_tween wander with the load.
#   bench/tween/callgrind_step.sh [path/to/bench_tween]   (default: the release build)
set -euo pipefail

bench=${1:-build/release/bench/tween/bench_tween}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
tweens=10000  # Bench::TWEEN_COUNT

# benchmark name, the per-frame function it times
cases=(
  "BM_StepFloatTweens/ease:0 StepFrame"
  "BM_StepFloatTweens/ease:1 StepFrame"
  "BM_TweenyStepFloatTweens/ease:0 TweenyStepFrame"
  "BM_TweenyStepFloatTweens/ease:1 TweenyStepFrame"
)
for c in "${cases[@]}"; do
  read -r name fn <<<"$c"
  file="$out/${name//[^a-zA-Z0-9]/_}.out"
  if ! "$bench" --benchmark_list_tests | grep -qx "$name"; then
    echo "$name: not in this build"
    continue
  fi
  valgrind --tool=callgrind --callgrind-out-file="$file" "$bench" --benchmark_filter="^$name\$" \
    --benchmark_min_time=0.05 >/dev/null 2>&1
  # In the caller tree the frame function's own line ("*") follows the line of its one caller
  # ("<"), which carries the inclusive cost and, past one call, the count "(Nx)".
  callgrind_annotate --inclusive=yes --tree=caller "$file" 2>/dev/null |
    awk -v fn="::$fn(" -v name="$name" -v n="$tweens" '
      index($0, "*") && index($0, fn) && index(caller, "<") && !done {
        ir = caller; sub(/^ */, "", ir); sub(/ .*/, "", ir); gsub(",", "", ir); calls = 1
        if (match(caller, /\(([0-9]+)x\)/)) calls = substr(caller, RSTART + 1, RLENGTH - 3)
        printf "%s: %.1f instructions per tween per step (%d frames)\n", name, ir / calls / n, calls
        done = 1
      }
      { caller = $0 }'
done
