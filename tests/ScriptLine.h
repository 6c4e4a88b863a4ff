// SPDX-License-Identifier: MIT
// One timed line of a headless script, for tests that build their scripts.
#pragma once

#include <cstdio>
#include <string>

namespace zyzy {

inline std::string at(double seconds, const std::string& command) {
    char time[32];
    std::snprintf(time, sizeof time, "%.6f", seconds);
    return std::string("at ") + time + " " + command + "\n";
}

}  // namespace zyzy
