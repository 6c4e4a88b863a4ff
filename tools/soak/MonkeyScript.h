// SPDX-License-Identifier: MIT
// The monkey: a headless script of random presses at random moments, as a child let loose on
// the old PC's keyboard would type them. The same seed gives the same script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zyzy {

// One script line each ("at 12.345 key Enter"); the last line ends the run at `seconds`.
std::vector<std::string> monkeyScript(std::uint64_t seed, double seconds);

// The lines as a script file's text.
std::string scriptText(const std::vector<std::string>& lines);

}  // namespace zyzy
