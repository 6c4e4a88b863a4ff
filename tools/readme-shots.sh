#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the README's screenshots from one scripted headless game (docs/screenshots/
# readme.script), so that they show what the game does today. A test fails when the committed
# pictures differ from what this makes; after a change that shows, run it again and commit.
#   tools/readme-shots.sh [BIN_DIR [OUT_DIR]]   (default: build/bin and docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin}
out=${2:-docs/screenshots}
mkdir -p "$out"
"$bin/zyzy" --headless --dir "$bin" --script docs/screenshots/readme.script --shots "$out"
