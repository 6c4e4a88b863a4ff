#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two games on one high-score table: N pairs of headless games, each pair started together on
# a table of its own, both games booking the row of a whole game (90 points). Prints how many
# of the 2N rows the tables lost, and how many games failed; then the same for N pairs of first
# starts at once of an installed tree, where both games make the player's table from the
# shipped one.
# Usage: bench/table-pairs.sh [BUILD_DIR] [PAIRS]
set -euo pipefail
build=$(realpath "${1:-build}")
pairs=${2:-100}
here=$(realpath "$(dirname "$0")/..")
script="$here/tests/install/whole-game.script"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The row whole-game.script books, as the table holds it.
row='"ELF",90'

# One pair on one table in the game's folder: prints the rows kept and the games that failed.
pair_on_one_table() {
    local run="$work/pair-$1"
    mkdir -p "$run/game"
    cp "$build"/bin/*.zy "$run/game/"
    local failed=0
    "$build/bin/zyzy" --headless --dir "$run/game" --script "$script" --shots "$run" \
        >/dev/null 2>"$run/a.txt" &
    local a=$!
    "$build/bin/zyzy" --headless --dir "$run/game" --script "$script" --shots "$run" \
        >/dev/null 2>"$run/b.txt" &
    local b=$!
    wait "$a" || failed=$((failed + 1))
    wait "$b" || failed=$((failed + 1))
    echo "$(grep -c -F "$row" "$run/game/zyzy.zy" || true) $failed"
    rm -rf "$run"
}

# One pair of first starts: an installed tree, one player, no table in the player's folder yet.
pair_of_first_starts() {
    local run="$work/first-$1"
    mkdir -p "$run/prefix/games" "$run/prefix/share/games/zyzy" "$run/home"
    cp "$build/bin/zyzy" "$run/prefix/games/"
    cp "$build"/bin/*.zy "$run/prefix/share/games/zyzy/"
    local failed=0
    HOME="$run/home" XDG_DATA_HOME="" "$run/prefix/games/zyzy" --headless --script "$script" \
        --shots "$run" >/dev/null 2>"$run/a.txt" &
    local a=$!
    HOME="$run/home" XDG_DATA_HOME="" "$run/prefix/games/zyzy" --headless --script "$script" \
        --shots "$run" >/dev/null 2>"$run/b.txt" &
    local b=$!
    wait "$a" || failed=$((failed + 1))
    wait "$b" || failed=$((failed + 1))
    local table="$run/home/.local/share/zyzy/zyzy.zy"
    echo "$( (grep -c -F "$row" "$table" 2>/dev/null) || true) $failed"
    rm -rf "$run"
}

export -f pair_on_one_table pair_of_first_starts
export build script work row

# Sums the lines of the pairs, the rows kept and the games failed, into a sentence.
report() {
    awk -v pairs="$pairs" -v what="$1" '
        { kept += $1; failed += $2; if ($1 < 2) short++ }
        END { printf "%s: %d pairs, %d of %d rows lost (%d pairs lost a row), %d games failed\n",
                     what, pairs, 2 * pairs - kept, 2 * pairs, short, failed }'
}

jobs=$(nproc)
seq "$pairs" | xargs -P "$jobs" -I{} bash -c 'pair_on_one_table {}' |
    report "two games on one table"
seq "$pairs" | xargs -P "$jobs" -I{} bash -c 'pair_of_first_starts {}' |
    report "two first starts at once"
