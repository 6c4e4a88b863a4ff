// SPDX-License-Identifier: MIT
// zyzy in the browser: the page's canvas, keys and sound stand in for the old PC's screen,
// keyboard and speaker; the game's files come packed with the page, and the high-score table is
// kept in the browser's storage between visits.
#include <cstdio>
#include <exception>

#include "backends/page/WebBackend.h"
#include "backends/page/WebStorage.h"
#include "machine/Machine.h"
#include "program/Program.h"
#include "scores/HighScoreFile.h"

using namespace zyzy;

namespace {
// Where the page's packed files land in the browser's memory.
constexpr const char* kGameFolder = "/zyzy";
constexpr int kExitCannotStart = 2;

// The table is saved as the game reads it: a saved table it refuses is set aside, and a row
// booked in another tab meanwhile stays in the table by the name entry's rule.
KeptFileRules highScoreRules() {
    return {kHighScoreFile, [](const std::string& bytes) { highScoresFrom(bytes); },
            [](const std::string& stored, const std::string& base, const std::string& mine) {
                return highScoreFileBytes(mergedHighScores(
                    highScoresFrom(stored), highScoresFrom(base), highScoresFrom(mine)));
            }};
}
}  // namespace

int main() {
    try {
        WebStorage storage(kGameFolder, {highScoreRules()});
        WebBackend backend(storage);
        int status = 0;
        {
            Machine pc(backend);
            status = runProgram(pc);
            backend.finish(status);
        }
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zyzy: %s\n", error.what());
        return kExitCannotStart;
    }
}
