#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints how closely foreground sounds and the player's beat keep time on the sound-card path,
# through SDL's disk driver (real-time pace), for several sizes of the card's buffer.
# Usage: bench/sound-timing.sh [BUILD_DIR] [BUFFER_FRAMES...]
set -euo pipefail
build=${1:-build}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(256 1024 4096)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for size in "${sizes[@]}"; do
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/card.raw" "$build/bench/zyzy-sound-timing" "$size"
done
