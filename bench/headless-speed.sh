#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints how many times faster than real time the headless backend plays whole levels of the
# real flight loop, and the wall time of a frame.
# Usage: bench/headless-speed.sh [BUILD_DIR] [LEVELS]
set -euo pipefail
build=${1:-build}
levels=${2:-100}
echo "== level 1's flight loop on the headless backend, ${levels} levels"
"$build/bench/zyzy-bench" "$build/bin" "$levels"
