#!/usr/bin/env bash
# Prints how many times faster than real time the headless backend runs the game's work.
# Usage: bench/headless-speed.sh [BUILD_DIR] [VIRTUAL_SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-300}
echo "== flight-like frames on the headless backend, ${seconds} virtual seconds"
"$build/bench/zyzy-bench" "$build/bin" "$seconds"
