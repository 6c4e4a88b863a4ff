#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Words the port avoids: the name of the language the original game was written in, and its
# runtime's statement keywords in upper case. The port speaks of the old PC and of its services
# in its own words ("the flood fill", "the tone service"); this check keeps it that way in every
# file of the repository and every file name, and fails with the file and line of each hit.
# The lists are kept in ROT13, so that this file does not itself spell out what it keeps out.
set -euo pipefail
cd "$(dirname "$0")/.."

rot13() { tr 'A-Za-z' 'N-ZA-Mn-za-m' <<<"$1"; }

# Whole words only, so that identifiers such as kKey or SDL's own constants stay allowed. Two words
# of the game's own texts ("SOUND = " on the setup screen, "INPUT NAME:" after a game) are not
# on the list.
keywords=$(rot13 "CFRG CERFRG CNVAG QENJ PVEPYR YVAR OYBNQ OFNIR CYNL ORRC VAXRL \
ENAQBZVMR EAQ YBPNGR PYF CEVAG YCEVAG HFVAT TBFHO TBGB XRL FPERRA PBYBE GVZRE FYRRC \
BCRA PYBFR JEVGR TRG CHG PUE FGE ZVQ JRAQ DO TJ")
# The language's name, also as a part of longer names.
names=$(rot13 "ONFVP|(D|Dhvpx|TJ-?)Onfvp")

keywordPattern="($(tr ' ' '|' <<<"$keywords"))"

# Runs one search; a hit marks the check failed, an error (status 2 and up) ends it at once.
found=0
search() {
    local status=0
    "$@" || status=$?
    if ((status == 0)); then found=1; fi
    if ((status > 1)); then exit "$status"; fi
}

search git grep --untracked -nIwE "$keywordPattern"
search git grep --untracked -nIE "$names"
fileNames=$(git ls-files --cached --others --exclude-standard)
search grep -wE "$keywordPattern" <<<"$fileNames"
search grep -E "$names" <<<"$fileNames"

if ((found)); then
    echo "tools/check-words.sh: the lines above use words the port avoids;" \
        "say what the old PC's service does instead" >&2
    exit 1
fi
