#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints how far below the note the speaker's strongest alias lies, over a sweep of pitches.
# Usage: bench/speaker-aliases.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
"$build/bench/zyzy-alias-bench"
