#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays every script the repository holds (the README's, the install test's, the script fuzzer's
# corpus) headless and prints one digest line a script: its exit status and the checksum of
# everything it left behind (shots, sound log, WAV, the rewritten table, what it printed).
# Two builds that print the same lines behave the same on all of them:
#   tools/run-digest.sh build/bin > before.txt; ...; tools/run-digest.sh build/bin | diff before.txt -
set -euo pipefail
bin=$(realpath "${1:-build/bin}")
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One script in a folder of its own; every path the game is given is relative to that folder,
# and the scratch place is
# taken out of what it prints.
play() {
    local script=$1 run
    run="$work/$(echo "$script" | tr / _)"
    mkdir -p "$run/game" "$run/shots"
    cp "$bin"/*.zy "$run/game/"
    ln -s "$PWD/$script" "$run/in.script"
    local status=0
    (cd "$run" && "$bin/zyzy" --headless --dir game --script in.script --shots shots \
        --sound-log sound.csv --wav sound.wav --max-time 600 >out.txt 2>&1) || status=$?
    rm "$run/in.script"
    sed -i "s|$run|RUN|g" "$run/out.txt"
    local digest
    digest=$(cd "$run" && find . -type f -print0 | sort -z | xargs -0 sha256sum | sha256sum)
    echo "$script $status ${digest%% *}"
    rm -rf "$run"
}
export -f play
export bin work
ls docs/screenshots/readme.script tests/install/whole-game.script fuzz/corpus/script/* |
    xargs -P "$(nproc)" -I{} bash -c 'play {}' | sort
