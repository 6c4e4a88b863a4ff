// SPDX-License-Identifier: MIT
// Scripts of typing for the headless PC: a quoted step is typed, any other step is one key.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace zyzy {

// The steps a tenth of a second apart, from 0.1 s on; a typed text takes 0.05 s a character.
inline std::string scriptOf(const std::vector<std::string>& steps) {
    std::ostringstream script;
    double at = 0.1;
    for (const std::string& step : steps) {
        const bool typed = step.front() == '"';
        script << "at " << at << (typed ? " type " : " key ") << step << "\n";
        at += typed ? 0.05 * static_cast<double>(step.size()) + 0.1 : 0.1;
    }
    return script.str();
}

}  // namespace zyzy
