#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target of a fuzz build for SECONDS each, on its corpus in fuzz/corpus/NAME:
#   fuzz/run.sh BUILD SECONDS [NAME...]
# New inputs that reach new code go to BUILD/fuzz-found/NAME (add the good ones to the corpus
# with `BUILD/fuzz/NAME -merge=1 fuzz/corpus/NAME BUILD/fuzz-found/NAME`); an input that ends in
# a fault is kept as BUILD/fuzz-faults/NAME-... and fails the run. Prints the executions per
# target.
set -euo pipefail
build=$(realpath "$1")
cd "$(dirname "$0")/.."
source=$PWD

seconds=$2
shift 2
targets=("$@")
# By default every target the build made (fuzz/CMakeLists.txt lists them).
if [ ${#targets[@]} -eq 0 ]; then
    for program in "$build"/fuzz/*; do [ -f "$program" ] && [ -x "$program" ] && targets+=("$(basename "$program")"); done
fi

# The longest input tried, per target: a turtle path's every move can walk 65535 pixels, so its
# inputs stay short enough that one run never looks like a hang.
declare -A maxLength=([turtle_path]=512 [from_png]=8192)

failed=0
for name in "${targets[@]}"; do
    found="$build/fuzz-found/$name"
    faults="$build/fuzz-faults"
    mkdir -p "$found" "$faults"
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$faults/$name-" -max_len="${maxLength[$name]:-4096}")
    [ -f "fuzz/$name.dict" ] && options+=(-dict="$source/fuzz/$name.dict")
    log="$build/fuzz-$name.log"
    status=0
    "$build/fuzz/$name" "${options[@]}" "$found" "$source/fuzz/corpus/$name" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    if ((status == 0)); then
        printf '%-14s %12s executions, no fault\n' "$name" "${runs:-?}"
    else
        printf '%-14s %12s executions, FAULT (exit %d), see %s\n' "$name" "${runs:-?}" "$status" "$log"
        grep -E '^(==[0-9]+==|SUMMARY|fuzz fault|artifact_prefix|Test unit written)' "$log" | head -20
        failed=1
    fi
done
exit "$failed"
