#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the real-window tests again and again with the machine's cores kept busy, and prints how
# many runs passed: the close request, the signals and the keys must not depend on timing.
# Usage: bench/window-under-load.sh [BUILD_DIR] [RUNS] [BUSY_LOOPS]
# (BUSY_LOOPS defaults to one fewer than the cores; on a shared machine pass fewer.)
set -euo pipefail
build=${1:-build}
runs=${2:-50}
busy=${3:-$(($(nproc) - 1))}
log_dir=$(mktemp -d "${TMPDIR:-/tmp}/zyzy-window-load.XXXXXX")

busy_pids=()
stop_busy() {
    for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop_busy EXIT
for _ in $(seq "$busy"); do
    (while :; do :; done) &
    busy_pids+=($!)
done

echo "== window tests under load: $runs runs, $busy busy loops on $(nproc) cores"
passed=0
slowest=0
total=0
for run in $(seq "$runs"); do
    start=$(date +%s.%N)
    if ctest --test-dir "$build" -R '^Window\.' --output-on-failure >"$log_dir/run-$run.log" 2>&1
    then
        passed=$((passed + 1))
    else
        echo "run $run failed: $log_dir/run-$run.log"
        grep -E "FAILED|Error|did not|still running" "$log_dir/run-$run.log" | head -5 || true
    fi
    read -r total slowest < <(awk -v start="$start" -v now="$(date +%s.%N)" -v total="$total" \
        -v slowest="$slowest" 'BEGIN { s = now - start; print total + s, (s > slowest ? s : slowest) }')
done
awk -v passed="$passed" -v runs="$runs" -v total="$total" -v slowest="$slowest" 'BEGIN {
    printf "passed %d of %d runs; %.1f s a run on average, %.1f s the slowest\n",
        passed, runs, total / runs, slowest }'
echo "logs: $log_dir"
((passed == runs))
