// SPDX-License-Identifier: MIT
// One run of the monkey soak: the real program on the headless backend in a game folder of
// its own, in a child process so that a crash or a hang ends the run and not the soak, with
// the checks the soak makes at every step of the game.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zyzy {

struct SoakOutcome {
    bool failed = false;
    std::string failure;  // what went wrong, when failed
    double virtualSeconds = 0;
    int tableRewrites = 0;
    int highestLevel = 0;
    bool breakReport = false;  // ended by Ctrl+C in the name entry, as the old runtime did
};

// Runs the script `lines` with "zyzy.zy" holding `tableAtStart` in `gameFolder`, which holds
// the game's other files. A run that gives no sign of life for `wallSeconds` is a hang.
SoakOutcome soakRun(const std::vector<std::string>& lines, const std::filesystem::path& gameFolder,
                    const std::string& tableAtStart, double wallSeconds);

}  // namespace zyzy
